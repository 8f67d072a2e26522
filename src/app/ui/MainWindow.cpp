/*
 * Builds the main window around the shared DataModule actions and a Session that does the work,
 * and passes the session's feedback on to the widgets. Construction runs in three steps.
 * designControls creates the widgets, FormCreate reads the settings and creates the session and
 * the grid over its table, and connectCommands wires actions, buttons and session signals. On the
 * first show, the period and captions are taken from the settings and the stored layout is
 * restored. On close, or failing that on destruction, the layout is saved once. Every session
 * command goes through run, which turns a BelexaError or std::exception into an error box.
 */
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/BelexaError.h"
#include "app/Session.h"
#include "app/ui/DataModule.h"
#include "app/ui/FormStorage.h"
#include "app/ui/GridColors.h"
#include "app/ui/UiFont.h"
#include "dialogs/TFormFieldChooser.h"
#include "dialogs/TFormInfo.h"
#include "dialogs/TFormOptions.h"
#include "grid/GridClipboard.h"
#include "grid/ui/InvoiceGridView.h"
#include "grid/ui/InvoiceHeaderView.h"
#include "report/JournalReport.h"
#include "report/ui/FormDruckVorschau.h"
#include "report/ui/LayoutDesigner.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"
#include "settings/Regional.h"
#include "settings/SettingsPaths.h"

namespace {
// Pixel sizes of the designed layout; the filter bar and the bottom row share PanelHeight.
constexpr int ButtonHeight = 29;
constexpr int PanelHeight = 41;
constexpr int StatusBarHeight = 19;
constexpr int PickerWidth = 97;
// lbKonten lies over the grid's lower right corner, anchored to pnlMain's right and bottom edges.
constexpr QSize KontenSize {137, 121};
// Gaps from pnlMain's right and bottom edges used by placeKontenList: with pnlMain at 800 by 500,
// the list's top left goes to (800-9-137, 500-68-121) = (654, 311).
constexpr int KontenRight = 9;
constexpr int KontenBottom = 68;

const QString Caption = QStringLiteral("Kalmora - DATEV - Schnittstelle");

QPushButton *makeButton(
    QWidget *parent, const char *name, const QString &caption, int width, const QString &hint = QString())
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // A fixed size keeps the layouts from stretching or shrinking the buttons.
    button->setFixedSize(width, ButtonHeight);
    button->setToolTip(hint);
    return button;
}

QLabel *makeBoldLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QDateEdit *makePicker(QWidget *parent, const char *name, const QString &hint)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(Regional::shortDateFormat());
    picker->setFixedWidth(PickerWidth);
    picker->setToolTip(hint);
    return picker;
}

// The context menu shows the actions' captions without the menu bar's access keys; each item
// runs the shared action.
void addCaptionItem(QMenu *menu, QAction *shared)
{
    // Removing every '&' drops the access-key mark, so "Ex&port" shows as "Export".
    QAction *item = menu->addAction(shared->icon(), QString(shared->text()).remove(u'&'));
    item->setToolTip(shared->toolTip());
    item->setStatusTip(shared->statusTip());
    // The item only forwards to the shared action, so the handler connected to that action serves
    // the menu bar, the buttons and this menu alike.
    QObject::connect(item, &QAction::triggered, shared, &QAction::trigger);
}

QMenu *makePopupMenu(QWidget *parent, const DataModule &dm)
{
    auto *popup = new QMenu(parent);
    popup->setObjectName(QStringLiteral("PopupActionBar1"));
    popup->setToolTipsVisible(true);
    addCaptionItem(popup, dm.ActionCellCopy);
    popup->addSeparator();
    addCaptionItem(popup, dm.ActionFeldEditor);
    popup->addSeparator();
    // The twelve month actions go into a submenu; the relative month and year actions stay on the
    // top level.
    QMenu *monat = popup->addMenu(QStringLiteral("Monat"));
    monat->setObjectName(QStringLiteral("miMonat"));
    for (QAction *action : dm.monthActions)
        addCaptionItem(monat, action);
    for (QAction *action : {dm.ActionMonatAkt, dm.ActionMonatPrev, dm.ActionMonatNext})
        addCaptionItem(popup, action);
    popup->addSeparator();
    for (QAction *action : {dm.ActionJahrAkt, dm.ActionJahrPrev, dm.ActionJahrNext})
        addCaptionItem(popup, action);
    popup->addSeparator();
    addCaptionItem(popup, dm.ActionKZRelease);
    addCaptionItem(popup, dm.ActionKZReleaseAll);
    return popup;
}
} // namespace

MainWindow::MainWindow(DataModule &dataModule, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dataModule)
{
    setObjectName(QStringLiteral("FormMain"));
    // The order is required. FormCreate reparents the progress bar and inserts the grid into
    // pnlMain's layout, both made by designControls. connectCommands needs m_session, which
    // FormCreate creates.
    designControls();
    FormCreate();
    connectCommands();
}

MainWindow::~MainWindow()
{
    // Does nothing when closeEvent has already saved or the window was never shown.
    saveLayout();
    releaseFieldChooser();
    // The grid shows the session's table: it goes first.
    delete m_grid;
    m_grid = nullptr;
}

QString MainWindow::GetIniDir()
{
    return settingsFolder();
}

// ---- Design -------------------------------------------------------------------------------

void MainWindow::designControls()
{
    setFont(uiFont());
    resize(ClientWidth, ClientHeight);
    // Runs here before any frame is known, and again on every resize.
    keepMinimumWindowSize();

    QMenuBar *menu = menuBar();
    menu->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    menu->setFont(menuFont());
    menu->setMinimumHeight(25);
    m_dm.fillMenuBar(menu);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pnlMain = new QWidget(central);
    m_pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto *mainLayout = new QVBoxLayout(m_pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    designStatusBar(m_pnlMain);
    mainLayout->addWidget(m_statusBar);
    // Lets eventFilter see pnlMain's resizes, so that it can keep lbKonten anchored.
    m_pnlMain->installEventFilter(this);

    // A child of pnlMain but not in its layout, so the list floats over the grid and is positioned
    // by hand.
    m_lbKonten = new QListWidget(m_pnlMain);
    m_lbKonten->setObjectName(QStringLiteral("lbKonten"));
    m_lbKonten->resize(KontenSize);

    // Stretch factor 1: pnlMain takes all the height the two fixed-height bars leave.
    layout->addWidget(m_pnlMain, 1);
    layout->addWidget(designFilterBar());
    layout->addWidget(designBottomRow());
    setCentralWidget(central);
}

void MainWindow::designStatusBar(QWidget *pnlMain)
{
    m_statusBar = new QStatusBar(pnlMain);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setFixedHeight(StatusBarHeight);

    m_progressPanel = new QWidget(m_statusBar);
    m_progressPanel->setObjectName(QStringLiteral("StatusPanel0"));
    // Panel 0 holds the progress bar, panels 1 to 3 are the labels setStatusPanel fills, and panel
    // 4 takes the remaining width (stretch 1) for the grid status.
    m_progressPanel->setFixedWidth(StatusPanelWidths[0]);
    m_statusBar->addWidget(m_progressPanel);

    static const char *const Texts[3] = {"Protokoll:", "Adressen:", "Daten:"};
    // Panels count from 1 while Texts and m_statusPanels count from 0, so panel n uses index n-1.
    for (int panel = 1; panel <= 3; ++panel) {
        auto *label = new QLabel(QLatin1String(Texts[panel - 1]), m_statusBar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFixedWidth(StatusPanelWidths[size_t(panel)]);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        m_statusBar->addWidget(label);
        m_statusPanels[size_t(panel - 1)] = label;
    }

    m_gridStatus = new QLabel(m_statusBar);
    m_gridStatus->setObjectName(QStringLiteral("StatusPanel4"));
    m_gridStatus->setFrameShape(QFrame::StyledPanel);
    m_gridStatus->setFrameShadow(QFrame::Sunken);
    m_statusBar->addWidget(m_gridStatus, 1);

    // Designed in the bottom row; FormCreate moves it into panel 0.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // This range of 500 holds until progressSetRange replaces it.
    m_progress->setRange(0, 500);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
}

QWidget *MainWindow::designFilterBar()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlFilter"));
    panel->setFixedHeight(PanelHeight);
    // Without auto-fill the white Window colour would not be painted behind the child widgets.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);

    m_btnEingang = makeButton(
        panel, "btnEingang", QStringLiteral("Eingänge"), 75, QStringLiteral("Nur Eingangsrechnungen filtern"));
    m_btnAusgang = makeButton(
        panel, "btnAusgang", QStringLiteral("Ausgänge"), 75, QStringLiteral("Nur Ausgangsrechnungen filtern."));
    m_pickerBeginn = makePicker(panel, "DateTimePickerBeginn", QStringLiteral("Auswahl des Zeitraumes von."));
    m_pickerEnde = makePicker(panel, "DateTimePickerEnde", QStringLiteral("Auswahl des Zeitraumes bis."));

    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(m_btnEingang);
    layout->addWidget(m_btnAusgang);
    layout->addSpacing(16);
    layout->addWidget(makeBoldLabel(panel, "Label1", QStringLiteral("Zeitraum von:")));
    layout->addWidget(m_pickerBeginn);
    layout->addSpacing(8);
    layout->addWidget(makeBoldLabel(panel, "Label2", QStringLiteral("bis:")));
    layout->addWidget(m_pickerEnde);
    layout->addStretch(1);
    return panel;
}

QWidget *MainWindow::designBottomRow()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlBottom"));
    panel->setFixedHeight(PanelHeight);

    m_btnOpenDB = makeButton(panel, "btnOpenDB", QStringLiteral("Rechnungen öffnen"), 139,
        QStringLiteral("Kalmora Rechnungsdaten in das Programm laden."));
    // The buttons take their icons from the matching actions, which DataModule has already built.
    m_btnOpenDB->setIcon(m_dm.ActionOpen->icon());
    m_btnDatev
        = makeButton(panel, "btnDatev", QStringLiteral("DATEV Export"), 122, QStringLiteral("DATEV Export starten."));
    m_btnDatev->setIcon(m_dm.ActionExport->icon());
    m_btnDruck
        = makeButton(panel, "btnDruck", QStringLiteral("Drucken"), 90, QStringLiteral("Rechnungsbuch ausdrucken."));
    m_btnDruck->setIcon(m_dm.ActionDruck->icon());
    // Bound to the action "Ende": caption and icon are the action's.
    m_btnClose = makeButton(panel, "btnClose", m_dm.ActionEnde->text(), 86);
    m_btnClose->setIcon(m_dm.ActionEnde->icon());

    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    layout->addWidget(m_btnOpenDB);
    layout->addWidget(m_btnDatev);
    layout->addWidget(m_btnDruck);
    layout->addStretch(1);
    layout->addWidget(m_btnClose);
    return panel;
}

// ---- Start-up -----------------------------------------------------------------------------

void MainWindow::FormCreate()
{
    const QString folder = GetIniDir();
    if (!QDir(folder).exists())
        QDir().mkpath(folder); // a folder that cannot be made leaves the defaults in force
    TIniRecord &settings = m_dm.settings();
    // InitIniRecord runs before ReadIniRecord reads into the record, and the store's file name is
    // set before that read.
    InitIniRecord(settings);
    IniStore &store = m_dm.store();
    store.setFileName(settingsFilePath());
    ReadIniRecord(store, settings);

    // The session forms the file name stamp and creates the three channels closed; it reports
    // each channel's state to status panels 1 to 3.
    m_session = std::make_unique<Session>(store, settings, *this);
    // The grid shows the session's table, so it can only be created after the session.
    createGrid();
    SetGridColors(m_grid->view());

    m_progress->setParent(m_progressPanel);
    // Two pixels narrower than panel 0; from now on eventFilter reapplies this on every resize of
    // the panel.
    m_progress->setGeometry(0, 0, m_progressPanel->width() - 2, m_progressPanel->height());
    m_progress->show();
    m_progressPanel->installEventFilter(this);

    // Filled once at start-up; FormShow decides from the settings whether the list is visible.
    m_lbKonten->addItems(m_session->automaticAccounts());
    // Keyed by the object name set in the constructor, "FormMain", and used only from the first
    // show on.
    m_formStorage = std::make_unique<FormStorage>(store, objectName());
}

void MainWindow::createGrid()
{
    m_grid = new InvoiceGridView(m_session->table(), m_pnlMain);
    m_grid->setObjectName(QStringLiteral("gridReaPanel"));
    // Index 0 places the grid above the status bar, and stretch 1 gives it all of pnlMain's spare
    // height.
    static_cast<QVBoxLayout *>(m_pnlMain->layout())->insertWidget(0, m_grid, 1);
    m_popup = makePopupMenu(this, m_dm);
    m_grid->setContextMenu(m_popup);
    // Without this, the grid, created after the list, would cover it.
    m_lbKonten->raise();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent also comes after a minimise or hide; the start-up steps run only on the first one.
    if (m_shown)
        return;
    // From here on saveLayout is allowed to save.
    m_shown = true;
    FormShow();
    m_formStorage->restore(*this, *m_grid);
    // Hidden until "Spalten auswählen"; it lists what the restored layout hides.
    m_fieldChooser = new TFormFieldChooser(*m_grid, this);
}

void MainWindow::FormShow()
{
    setWindowTitle(Caption);
    const TIniRecord &settings = m_dm.settings();
    const QDate today = m_session->now().date();
    const QDate begin = Regional::textToDate(settings.StapelBeginn);
    const QDate end = Regional::textToDate(settings.StapelEnde);
    // Each date that textToDate cannot turn into a valid date is replaced by today, independently
    // of the other.
    m_session->setPeriod(begin.isValid() ? begin : today, end.isValid() ? end : today);
    m_lbKonten->setVisible(settings.KontoPanel);
    setDirectionCaption(settings.EA_Kennung);
    // The command buttons start disabled until the session sends buttonsEnabledChanged.
    setCommandButtonsEnabled(false);
}

void MainWindow::connectCommands()
{
    Session &session = *m_session;
    connect(&session, &Session::periodChanged, this, &MainWindow::setPickers);
    connect(&session, &Session::directionChanged, this, &MainWindow::setDirectionCaption);
    connect(&session, &Session::buttonsEnabledChanged, this, &MainWindow::setCommandButtonsEnabled);
    connect(&session, &Session::gridStatusChanged, this, &MainWindow::showGridStatus);
    // Called once by hand so that panel 4 and the grid's empty text show the session's state
    // before its first signal.
    showGridStatus();
    connect(m_pickerBeginn, &QDateEdit::dateChanged, this, &MainWindow::DateTimePickerChange);
    connect(m_pickerEnde, &QDateEdit::dateChanged, this, &MainWindow::DateTimePickerChange);

    // Wraps a parameterless Session member in run, so an exception it throws ends in an error box
    // instead of leaving the slot.
    const auto command = [this](QAction *action, void (Session::*handler)()) {
        connect(action, &QAction::triggered, this,
            [this, handler] { run([this, handler] { (m_session.get()->*handler)(); }); });
    };
    connect(m_dm.ActionEnde, &QAction::triggered, this, &MainWindow::btnCloseClick);
    connect(m_dm.ActionOpen, &QAction::triggered, this, &MainWindow::btnOpenDBClick);
    connect(m_dm.ActionExport, &QAction::triggered, this, &MainWindow::btnDatevClick);
    connect(m_dm.ActionOptionen, &QAction::triggered, this, &MainWindow::ActionOptionenExecute);
    connect(m_dm.ActionInfo, &QAction::triggered, this, &MainWindow::ActionInfoExecute);
    connect(m_dm.ActionFeldEditor, &QAction::triggered, this, &MainWindow::ActionFeldEditorExecute);
    // Copies the grid's visible columns with a header row.
    connect(m_dm.ActionCellCopy, &QAction::triggered, this, [this] { NextGridToClipboard(*m_grid, true); });
    for (QAction *action : m_dm.monthActions) {
        connect(action, &QAction::triggered, this,
            [this, action] { run([this, action] { m_session->ActionJanuarExecute(DataModule::tag(action)); }); });
    }
    command(m_dm.ActionMonatAkt, &Session::ActionMonatAktExecute);
    command(m_dm.ActionMonatPrev, &Session::ActionMonatPrevExecute);
    command(m_dm.ActionMonatNext, &Session::ActionMonatNextExecute);
    command(m_dm.ActionJahrAkt, &Session::ActionJahrAktExecute);
    command(m_dm.ActionJahrPrev, &Session::ActionJahrPrevExecute);
    command(m_dm.ActionJahrNext, &Session::ActionJahrNextExecute);
    command(m_dm.ActionKZRelease, &Session::ActionKZReleaseExecute);
    command(m_dm.ActionKZReleaseAll, &Session::ActionKZReleaseAllExecute);

    connect(m_btnOpenDB, &QPushButton::clicked, this, &MainWindow::btnOpenDBClick);
    connect(m_btnDatev, &QPushButton::clicked, this, &MainWindow::btnDatevClick);
    connect(m_btnDruck, &QPushButton::clicked, this, &MainWindow::btnDruckClick);
    // The Drucken button and the action share one slot; the button does not go through the action.
    connect(m_dm.ActionDruck, &QAction::triggered, this, &MainWindow::btnDruckClick);
    connect(m_dm.ActionFormular, &QAction::triggered, this, &MainWindow::ActionFormularExecute);
    // The close button triggers ActionEnde, so it runs btnCloseClick just as the menu item does.
    connect(m_btnClose, &QPushButton::clicked, m_dm.ActionEnde, &QAction::trigger);
    connect(m_btnEingang, &QPushButton::clicked, this, [this] { run([this] { m_session->btnEingangClick(); }); });
    connect(m_btnAusgang, &QPushButton::clicked, this, [this] { run([this] { m_session->btnAusgangClick(); }); });
}

// ---- Commands -----------------------------------------------------------------------------

void MainWindow::run(const std::function<void()> &command)
{
    try {
        // BelexaError is caught before std::exception, so its message() is shown rather than a
        // what() text; other exception types are not caught.
        command();
    } catch (const BelexaError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        // what() is read as text in the local 8-bit encoding.
        showError(QString::fromLocal8Bit(error.what()));
    }
}

void MainWindow::btnOpenDBClick()
{
    run([this] { m_session->btnOpenDBClick(); });
}

void MainWindow::btnDatevClick()
{
    run([this] { m_session->btnDatevClick(); });
}

// The journal over every row of the grid, in the preview window until the user closes it.
void MainWindow::btnDruckClick()
{
    run([this] {
        // Besides the layout, loadLayout reports whether it is the default one and a status text
        // for the preview.
        JournalLayout layout = JournalReport::loadLayout();
        // The report keeps the layout of this print for the designer.
        m_frxReport1 = ReportLayout::fromXml(layout.layout.toXml(), QStringLiteral("Report_Rechnungsbuch.fr3"));
        // An empty name marks the default layout; otherwise the designer is given the
        // working-directory layout path.
        m_frxReport1File = layout.isDefault ? QString() : JournalReport::workingDirectoryLayout();
        // The layout is moved into the document, so only the XML copy made above stays with the
        // window.
        const auto document = JournalReport::startPreparing(
            std::move(layout.layout), m_session->table(), m_session->settings().EA_Kennung);
        TFormDruckVorschau preview(document.get(), &m_dm.store(), this);
        preview.setStatusText(layout.status);
        // Modal, so the document and the preview, both local to this lambda, live until the user
        // closes the preview.
        preview.exec();
    });
}

void MainWindow::recoverExportRuns()
{
    run([this] { m_session->recoverExportRuns(); });
}

// The designer on the report as it stands: empty before the first print, the layout of the last
// print after one. Its preview runs the layout in hand over the grid's rows.
void MainWindow::ActionFormularExecute()
{
    LayoutDesigner designer(m_frxReport1, m_frxReport1File, DesignerDataSet::gridRea(), this);
    // The preview copies the layout through XML under the designer's current file name and parents
    // the preview to the designer, so the layout being edited stays untouched.
    designer.setPreview([this, &designer](const ReportLayout &layout) {
        run([this, &designer, &layout] {
            const auto document
                = JournalReport::startPreparing(ReportLayout::fromXml(layout.toXml(), designer.fileName()),
                    m_session->table(), m_session->settings().EA_Kennung);
            TFormDruckVorschau preview(document.get(), &m_dm.store(), &designer);
            preview.exec();
        });
    });
    designer.exec();
    // Keeps the file name the designer ended with for later designer sessions.
    m_frxReport1File = designer.fileName();
}

void MainWindow::btnCloseClick()
{
    run([this] { m_session->btnCloseClick(); });
    // The window closes even when the session's close handler throws; run shows the error first.
    close();
}

void MainWindow::ActionOptionenExecute()
{
    TFormOptions options(m_dm.store(), m_dm.settings(), this);
    options.exec();
}

void MainWindow::ActionInfoExecute()
{
    TFormInfo info(this);
    info.exec();
}

void MainWindow::ActionFeldEditorExecute()
{
    // Not modal: the user goes on working in the window.
    if (!m_fieldChooser)
        return;
    m_fieldChooser->show();
    m_fieldChooser->raise();
    m_fieldChooser->activateWindow();
}

void MainWindow::NextGridToClipboard(const InvoiceGridView &grid, bool withHeader) const
{
    ColumnVisibility visible {};
    for (int column = 0; column < InvoiceColumnCount; ++column)
        visible[size_t(column)] = !grid.header()->isSectionHidden(column);
    QGuiApplication::clipboard()->setText(gridClipboardText(grid.table(), visible, withHeader));
}

void MainWindow::DateTimePickerChange()
{
    run([this] { m_session->DateTimePickerChange(m_pickerBeginn->date(), m_pickerEnde->date()); });
}

void MainWindow::setPickers(const QDate &begin, const QDate &end)
{
    // Setting the pickers from code runs no change handler.
    const QSignalBlocker blockBegin(m_pickerBeginn);
    const QSignalBlocker blockEnd(m_pickerEnde);
    m_pickerBeginn->setDate(begin);
    m_pickerEnde->setDate(end);
}

void MainWindow::setDirectionCaption(char direction)
{
    QFont bold = m_btnEingang->font();
    bold.setBold(true);
    QFont regular = bold;
    regular.setBold(false);
    // Any value other than 'E' makes "Ausgänge" bold.
    m_btnEingang->setFont(direction == 'E' ? bold : regular);
    m_btnAusgang->setFont(direction == 'E' ? regular : bold);
}

void MainWindow::setCommandButtonsEnabled(bool enabled)
{
    // Open and Close stay enabled whatever the session reports.
    for (QPushButton *button : {m_btnEingang, m_btnAusgang, m_btnDatev, m_btnDruck})
        button->setEnabled(enabled);
}

void MainWindow::showGridStatus()
{
    const QString text = m_session->gridStatusText();
    m_gridStatus->setText(text);
    m_gridStatus->setToolTip(text); // the panel may be narrower than the reason
    m_grid->setEmptyText(m_session->emptyGridText());
}

// ---- Closing ------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The chooser is deleted first; saveLayout then stores the window and the grid.
    releaseFieldChooser();
    saveLayout();
    QMainWindow::closeEvent(event);
}

void MainWindow::releaseFieldChooser()
{
    delete m_fieldChooser;
    m_fieldChooser = nullptr;
}

void MainWindow::saveLayout()
{
    // Saved when the window is about to close, failing that when it is destroyed; a window that
    // was never shown has no layout of its own to keep.
    if (m_layoutSaved || !m_shown)
        return;
    m_layoutSaved = true;
    m_formStorage->save(*this, *m_grid);
}

// ---- Geometry -----------------------------------------------------------------------------

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    keepMinimumWindowSize();
}

void MainWindow::keepMinimumWindowSize()
{
    // The minimum counts the frame; Qt's minimum size is that of the client area. Until the
    // window system reports the frame, assume the one the window was designed with.
    QSize frame = frameGeometry().size() - geometry().size();
    // A frame of zero on both axes means none has been reported yet, so the designed difference
    // between window and client size is used.
    if (frame.width() <= 0 && frame.height() <= 0)
        frame = QSize(MinimumWindowWidth - ClientWidth, MinimumWindowHeight - ClientHeight);
    // With a frame of 16 by 39, the client minimum is MinimumWindowWidth-16 by
    // MinimumWindowHeight-39.
    const QSize minimum(MinimumWindowWidth - frame.width(), MinimumWindowHeight - frame.height());
    // Set only on change, since this runs inside every resizeEvent.
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the two watched panels are handled; every event still passes on to the base
    // filter.
    if (event->type() == QEvent::Resize) {
        if (watched == m_pnlMain)
            placeKontenList();
        else if (watched == m_progressPanel)
            m_progress->setGeometry(0, 0, m_progressPanel->width() - 2, m_progressPanel->height());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::placeKontenList()
{
    m_lbKonten->move(m_pnlMain->width() - KontenRight - KontenSize.width(),
        m_pnlMain->height() - KontenBottom - KontenSize.height());
}

// ---- UserFeedback -------------------------------------------------------------------------

void MainWindow::showMessage(const QString &text)
{
    // Without an icon, unlike showInfo and showError.
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::showInfo(const QString &text)
{
    QMessageBox::information(this, windowTitle(), text);
}

void MainWindow::showError(const QString &text)
{
    QMessageBox::critical(this, windowTitle(), text);
}

bool MainWindow::askYesNo(const QString &question)
{
    // No is both the default and the Escape button, so Enter or Escape answer No; the buttons get
    // German captions.
    QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    return box.exec() == QMessageBox::Yes;
}

void MainWindow::progressSetRange(int maximum)
{
    m_progress->setRange(0, maximum);
}

void MainWindow::progressSetPosition(int position)
{
    m_progress->setValue(position);
}

void MainWindow::progressStep(int steps)
{
    // Clamped at the maximum: a value of 490 and 20 steps with a maximum of 500 gives 500.
    m_progress->setValue(std::min(m_progress->value() + steps, m_progress->maximum()));
}

void MainWindow::repaint()
{
    // Handles pending paint and other events but no user input, so the screen updates during a
    // long command without the user starting another one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::setStatusPanel(int panel, const QString &text)
{
    // Only panels 1 to 3 are text labels; any other number is ignored.
    if (panel < 1 || panel > 3)
        return;
    QLabel *label = m_statusPanels[size_t(panel - 1)];
    label->setText(text);
    // An export runs without returning to the event loop: painted now, "Schreiben" is on screen
    // while the files are written, whether or not the progress bar happens to repaint meanwhile.
    label->repaint();
}

QString MainWindow::statusPanelText(int panel) const
{
    if (panel >= 1 && panel <= 3)
        return m_statusPanels[size_t(panel - 1)]->text();
    // Panel 4 is the grid status; 0 and any other number give an empty string.
    return panel == 4 ? m_gridStatus->text() : QString();
}
