#pragma once
// The main window "FormMain": menu bar, invoice grid with its context menu, status bar with the
// progress bar in panel 0, the automatic-accounts list, the filter bar and the bottom buttons.
// The commands themselves live in Session; the window forwards the user's actions to it, shows
// its messages, progress and status texts, and reports a failed command in an error box.
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

#include "app/UserFeedback.h"
#include "report/ReportLayout.h"

class DataModule;
class FormStorage;
class InvoiceGridView;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class Session;
class TFormFieldChooser;

class MainWindow : public QMainWindow, public UserFeedback {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 1122;
    static constexpr int ClientHeight = 696;
    // Least size of the whole window, frame included (the designed frame adds 16 × 39).
    static constexpr int MinimumWindowWidth = 1138;
    static constexpr int MinimumWindowHeight = 735;
    static constexpr std::array<int, 4> StatusPanelWidths {300, 150, 150, 200};

    explicit MainWindow(DataModule &dataModule, QWidget *parent = nullptr);
    ~MainWindow() override;
    // Once the window shows: export runs a crash left behind are finished or discarded.
    void recoverExportRuns();

    // The settings folder: the per-user application data folder + "BELEXA".
    static QString GetIniDir();

    Session &session() { return *m_session; }
    InvoiceGridView *gridRea() const { return m_grid; }
    QMenu *popupMenu() const { return m_popup; }
    // The column chooser, created once the window has been shown; none after the window closed.
    TFormFieldChooser *fieldChooser() const { return m_fieldChooser; }
    // Panels 1 to 3 as designed; panel 4 names the loaded year and direction.
    QString statusPanelText(int panel) const;

    // "Zellen kopieren": the visible rows in the visible columns as tab-separated text on the
    // clipboard, the column captions first when withHeader is set.
    void NextGridToClipboard(const InvoiceGridView &grid, bool withHeader) const;

    // UserFeedback
    void showMessage(const QString &text) override;
    void showInfo(const QString &text) override;
    void showError(const QString &text) override;
    bool askYesNo(const QString &question) override;
    void progressSetRange(int maximum) override;
    void progressSetPosition(int position) override;
    void progressStep(int steps = 1) override;
    void repaint() override;
    void setStatusPanel(int panel, const QString &text) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void designControls();
    QWidget *designFilterBar();
    QWidget *designBottomRow();
    void designStatusBar(QWidget *pnlMain);
    void FormCreate();
    void createGrid();
    void FormShow();
    void connectCommands();
    void saveLayout();

    // Runs a command; a failure reaches the user as an error box with its message.
    void run(const std::function<void()> &command);
    void btnOpenDBClick();
    void btnDatevClick();
    void btnDruckClick();
    void ActionFormularExecute();
    void btnCloseClick();
    void ActionOptionenExecute();
    void ActionInfoExecute();
    void ActionFeldEditorExecute();
    void releaseFieldChooser();
    void DateTimePickerChange();
    void setPickers(const QDate &begin, const QDate &end);
    void setDirectionCaption(char direction);
    void setCommandButtonsEnabled(bool enabled);
    void showGridStatus();
    void placeKontenList();
    void keepMinimumWindowSize();

    DataModule &m_dm;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<FormStorage> m_formStorage;
    QWidget *m_pnlMain = nullptr;
    InvoiceGridView *m_grid = nullptr;
    QMenu *m_popup = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QWidget *m_progressPanel = nullptr;
    QProgressBar *m_progress = nullptr;
    std::array<QLabel *, 3> m_statusPanels {};
    QLabel *m_gridStatus = nullptr; // the stretching panel after the designed four
    QListWidget *m_lbKonten = nullptr;
    QPushButton *m_btnEingang = nullptr;
    QPushButton *m_btnAusgang = nullptr;
    QDateEdit *m_pickerBeginn = nullptr;
    QDateEdit *m_pickerEnde = nullptr;
    QPushButton *m_btnOpenDB = nullptr;
    QPushButton *m_btnDatev = nullptr;
    QPushButton *m_btnDruck = nullptr;
    QPushButton *m_btnClose = nullptr;
    TFormFieldChooser *m_fieldChooser = nullptr;
    // The report: the layout of the last print (empty before one) and the file it came from.
    ReportLayout m_frxReport1;
    QString m_frxReport1File;
    bool m_shown = false;
    bool m_layoutSaved = false;
};
