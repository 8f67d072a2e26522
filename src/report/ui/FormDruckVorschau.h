#pragma once
// The print preview window: the preview control, the status line with "3 von 12" and the row of
// buttons for page setup, panes, drill-down, zoom, paging, printing and closing. Created by the
// print command, shown modally, released when closed.
#include <QDialog>

class IniStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ReportDocument;
class ReportPreview;

class TFormDruckVorschau : public QDialog {
    Q_OBJECT
public:
    // store: where the placement lives (section "FormDruckVorschau"); null keeps none.
    TFormDruckVorschau(ReportDocument *document, IniStore *store, QWidget *parent = nullptr);
    ~TFormDruckVorschau() override;

    // The first status panel (the shipped layout's note).
    void setStatusText(const QString &text);

    ReportPreview *frxPreview1 = nullptr;
    QLabel *statusPanels[3] {};
    QToolButton *BtnPageSetting = nullptr;
    QToolButton *BtnOutline = nullptr;
    QToolButton *BtnTumbnails = nullptr;
    QToolButton *BtnExpand = nullptr;
    QToolButton *BtnCollapse = nullptr;
    QToolButton *BtnZoomIn = nullptr;
    QComboBox *ComboBoxZoom = nullptr;
    QToolButton *BtnZoomOut = nullptr;
    QToolButton *BtnFirst = nullptr;
    QToolButton *BtnPrev = nullptr;
    QLineEdit *EditPage = nullptr;
    QToolButton *BtnNext = nullptr;
    QToolButton *BtnLast = nullptr;
    QPushButton *BtnDruck = nullptr;
    QPushButton *BtnEnde = nullptr;

    // Handlers, public so that tests drive them as the buttons do.
    void FormShow();
    void BtnZoomInClick();
    void BtnZoomOutClick();
    void ComboBoxZoomChange(const QString &entry);
    void BtnFirstClick();
    void BtnPrevClick();
    void BtnNextClick();
    void BtnLastClick();
    void EditPageExit();
    void frxPreview1PageChanged();
    void BtnExpandClick();
    void BtnCollapseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QWidget *buildButtonRow();
    QToolButton *imageButton(const char *name, const QString &hint, const QIcon &icon);
    void writeZoomText();
    void writePageBox();
    void writeStatus();
    void preparationFailed(const QString &message);

    IniStore *m_store;
    bool m_placed = false;
};
