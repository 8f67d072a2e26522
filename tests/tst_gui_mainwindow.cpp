// The main window: design (captions, hints, sizes, menus, context menu, status bar), the state
// after the first show, and the placement and column layout kept in the settings file.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include "KalmoraFixture.h"
#include "TestMain.h"
#include "app/Session.h"
#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"
#include "grid/ui/InvoiceGridView.h"
#include "grid/ui/InvoiceHeaderView.h"
#include "settings/IniStore.h"
#include "settings/SettingsPaths.h"

namespace {
// The offscreen platform's default screen (800 × 600) is smaller than the window; the tests get
// one screen of 1600 × 1000, so that a stored placement can lie on it.
QTemporaryFile *largeScreenConfig()
{
    // The file is static so it outlives every test. The environment variable is set before the
    // application object exists, because the platform plugin reads it then. If open fails, the
    // offscreen default screen stays.
    static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/belexa-screen-XXXXXX.json"));
    if (file.open()) {
        file.write(R"({"screens":[{"name":"Screen1","x":0,"y":0,"width":1600,"height":1000,)"
                   R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        file.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file.fileName()));
    }
    return &file;
}
// Namespace-scope initialisation runs this before main builds the application.
const QTemporaryFile *const screenConfig = largeScreenConfig();

// Separators appear as "-", and other items appear with their text, access-key marks included.
QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Matches the full title, including its & marks, and returns nullptr when no entry has that title.
QMenu *menuOf(const QMenuBar *bar, const QString &title)
{
    for (QAction *action : bar->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Creates the folder if needed and replaces the file's whole content. The text must stay within
// Latin-1, and callers use \r\n line ends.
void writeSettingsFile(const QString &text)
{
    QDir().mkpath(settingsFolder());
    QFile file(settingsFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toLatin1());
}

void removeSettingsFile()
{
    QFile::remove(settingsFilePath());
}

// Searches the window's children recursively by object name and returns nullptr if none matches.
template <typename T> T *child(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each test function, so each one starts without a settings file.
    void init() { removeSettingsFile(); }
    void startCreatesSettingsFolder();
    void designedControls();
    void menuBar();
    void contextMenu();
    void statusBar();
    void stateAfterShow();
    void storedPeriodDirectionAndAccountsPanel();
    void periodFromSessionDoesNotRunChangeHandler();
    void commandSignalsUpdateButtons();
    void pickerChangeByTheUserSavesThePeriod();
    void failedCommandShowsItsMessage();
    void gridAndStatusBarSayWhatIsShown();
    void endeClosesWindow();
    void releaseAllAsksWithNeinAsDefault();
    void layoutRoundTrip();
    void storedPlacementAppliesOnlyUnderItsRules_data();
    void storedPlacementAppliesOnlyUnderItsRules();
};

void TestMainWindow::startCreatesSettingsFolder()
{
    // Removing the folder first shows that building the window creates it again.
    QDir(settingsFolder()).removeRecursively();
    DataModule dm;
    MainWindow window(dm);
    QVERIFY(QDir(settingsFolder()).exists());
    QCOMPARE(dm.store().fileName(), settingsFilePath());
    QCOMPARE(dm.settings().EA_Kennung, 'E');
    // Nothing is written before the program ends.
    QVERIFY(!QFile::exists(settingsFilePath()));
}

void TestMainWindow::designedControls()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.objectName(), QStringLiteral("FormMain"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kalmora - DATEV - Schnittstelle"));
    QCOMPARE(window.font().pointSizeF(), 8.0);
    // Minimum 1138 × 735 for the whole window, frame included.
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isNull())
        frame = QSize(16, 39);
    QCOMPARE(window.minimumSize() + frame, QSize(1138, 735));

    struct Button {
        const char *name;
        QString caption;
        QString hint;
        QSize size;
    };
    const Button buttons[] = {
        {"btnEingang", QStringLiteral("Eingänge"), QStringLiteral("Nur Eingangsrechnungen filtern"), {75, 29}},
        {"btnAusgang", QStringLiteral("Ausgänge"), QStringLiteral("Nur Ausgangsrechnungen filtern."), {75, 29}},
        {"btnOpenDB", QStringLiteral("Rechnungen öffnen"),
            QStringLiteral("Kalmora Rechnungsdaten in das Programm laden."), {139, 29}},
        {"btnDatev", QStringLiteral("DATEV Export"), QStringLiteral("DATEV Export starten."), {122, 29}},
        {"btnDruck", QStringLiteral("Drucken"), QStringLiteral("Rechnungsbuch ausdrucken."), {90, 29}},
        {"btnClose", QStringLiteral("Ende"), QString(), {86, 29}},
    };
    for (const Button &b : buttons) {
        const QPushButton *button = child<QPushButton>(window, b.name);
        QVERIFY2(button, b.name);
        // remove drops the & access-key marks, so only the visible caption is compared.
        QCOMPARE(button->text().remove(u'&'), b.caption);
        QCOMPARE(button->toolTip(), b.hint);
        QCOMPARE(button->size(), b.size);
    }
    // btnClose sits at the right of the bottom row, the other three at its left.
    const QWidget *bottom = child<QWidget>(window, "pnlBottom");
    // Button geometry is compared against the bottom panel's width: Ende ends within 20 pixels of
    // the right edge, and Drucken ends in the left half.
    QVERIFY(child<QPushButton>(window, "btnClose")->geometry().right() > bottom->width() - 20);
    QVERIFY(child<QPushButton>(window, "btnDruck")->geometry().right() < bottom->width() / 2);

    for (const char *name : {"Label1", "Label2"})
        QVERIFY(child<QLabel>(window, name)->font().bold());
    QCOMPARE(child<QLabel>(window, "Label1")->text(), QStringLiteral("Zeitraum von:"));
    QCOMPARE(child<QLabel>(window, "Label2")->text(), QStringLiteral("bis:"));
    const QDateEdit *begin = child<QDateEdit>(window, "DateTimePickerBeginn");
    const QDateEdit *end = child<QDateEdit>(window, "DateTimePickerEnde");
    QCOMPARE(begin->width(), 97);
    QCOMPARE(end->width(), 97);
    QVERIFY(begin->calendarPopup());
    QCOMPARE(begin->toolTip(), QStringLiteral("Auswahl des Zeitraumes von."));
    QCOMPARE(end->toolTip(), QStringLiteral("Auswahl des Zeitraumes bis."));
    QCOMPARE(begin->displayFormat(), QStringLiteral("dd.MM.yyyy"));

    const QWidget *filter = child<QWidget>(window, "pnlFilter");
    QCOMPARE(filter->height(), 41);
    QCOMPARE(bottom->height(), 41);
    QCOMPARE(filter->palette().color(QPalette::Window), QColor(Qt::white));
    // Grid, status bar, filter bar, bottom row from top to bottom.
    QVERIFY(child<QWidget>(window, "pnlMain")->geometry().bottom() < filter->geometry().top());
    QVERIFY(filter->geometry().bottom() < bottom->geometry().top());
}

void TestMainWindow::menuBar()
{
    DataModule dm;
    MainWindow window(dm);
    const QMenuBar *bar = window.menuBar();
    QStringList titles;
    for (const QAction *action : bar->actions())
        titles << action->text();
    // Menu titles keep their & marks; the help menu is titled "?".
    QCOMPARE(titles, (QStringList {"&Programm", "&Bearbeiten", "&Ansicht", "?"}));
    QCOMPARE(itemTexts(menuOf(bar, "&Programm")), (QStringList {"&Einstellungen", "E&nde"}));
    QCOMPARE(itemTexts(menuOf(bar, "&Bearbeiten")),
        (QStringList {"&Rechnungen Öffnen", "&DATEV Export", "R&echnungsbuch Drucken", "&Formulardesigner"}));
    const QMenu *ansicht = menuOf(bar, "&Ansicht");
    QCOMPARE(itemTexts(ansicht),
        (QStringList {"&Monat", "-", "&aktueller Monat", "v&orheriger Monat", "nä&chster Monat", "-", "a&ktuelles Jahr",
            "&Vorheriges Jahr", "&nächstes Jahr"}));
    const QMenu *monat = ansicht->actions().first()->menu();
    QCOMPARE(itemTexts(monat),
        (QStringList {"&Januar", "&Februar", "&März", "&April", "Ma&i", "J&uni", "Ju&li", "Au&gust", "&September",
            "&Okober", "&November", "&Dezember"}));
    // Month items carry tags 1 to 12 in menu order, while the current-month action has tag 0.
    for (int month = 1; month <= 12; ++month)
        QCOMPARE(DataModule::tag(monat->actions().at(month - 1)), month);
    QCOMPARE(DataModule::tag(dm.ActionMonatAkt), 0);
    QCOMPARE(itemTexts(menuOf(bar, "?")), (QStringList {"&Hilfe", "&Info"}));
    // The menu bar shows the data module's actions themselves.
    QCOMPARE(menuOf(bar, "&Programm")->actions().at(1), dm.ActionEnde);
    QCOMPARE(monat->actions().at(9), dm.monthActions[9]);
    QCOMPARE(dm.ActionBtnFilter->text(), QStringLiteral("Filter"));
    // Every action of the data module is enabled on start.
    for (const QAction *action : dm.findChildren<QAction *>())
        QVERIFY(action->isEnabled());
    // "Hilfe" does nothing.
    menuOf(bar, "?")->actions().first()->trigger();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!window.isVisible());
}

void TestMainWindow::contextMenu()
{
    DataModule dm;
    MainWindow window(dm);
    const QMenu *popup = window.popupMenu();
    QVERIFY(popup);
    // The action captions, without the menu bar's access keys.
    QCOMPARE(itemTexts(popup),
        (QStringList {"Zellen kopieren", "-", "Spalten auswählen", "-", "Monat", "aktueller Monat", "vorheriger Monat",
            "nächster Monat", "-", "aktuelles Jahr", "Vorheriges Jahr", "nächstes Jahr", "-", "Kz. zurücksetzen",
            "Alle Kz. zurücksetzen"}));
    QCOMPARE(itemTexts(popup->actions().at(4)->menu()),
        (QStringList {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Okober",
            "November", "Dezember"}));
    // Each item runs the action the menu bar shares.
    QSignalSpy ran(dm.ActionMonatAkt, &QAction::triggered);
    // Item 5, "aktueller Monat", must fire the data module's ActionMonatAkt, so each popup item
    // forwards to the shared action.
    popup->actions().at(5)->trigger();
    QCOMPARE(ran.size(), 1);
    // Item 13, "Kz. zurücksetzen", carries the tooltip of ActionKZRelease.
    QCOMPARE(popup->actions().at(13)->toolTip(), dm.ActionKZRelease->toolTip());
    QCOMPARE(dm.ActionFeldEditor->toolTip(), QStringLiteral("Spalten der Tabelle ein. bzw. ausblenden."));
    QCOMPARE(dm.ActionKZRelease->toolTip(), QStringLiteral("Datev Kennzeichen zurücksetzen."));
    QCOMPARE(dm.ActionKZReleaseAll->toolTip(), QStringLiteral("Alle Datev Kennzeichen zurücksetzen."));
}

void TestMainWindow::statusBar()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Panels 0 to 3 have these widths. Panels 1 to 3 must begin with the matching prefix; panel 0
    // holds the progress bar instead.
    const int widths[] = {300, 150, 150, 200};
    const char *const prefixes[] = {"Protokoll:", "Adressen:", "Daten:"};
    for (int panel = 0; panel < 4; ++panel) {
        const QWidget *widget = window.findChild<QWidget *>(QStringLiteral("StatusPanel%1").arg(panel));
        QVERIFY(widget);
        QCOMPARE(widget->width(), widths[panel]);
        if (panel > 0)
            QVERIFY(window.statusPanelText(panel).startsWith(QLatin1String(prefixes[panel - 1])));
    }
    const QProgressBar *progress = child<QProgressBar>(window, "ProgressBar1");
    QCOMPARE(progress->parentWidget(), child<QWidget>(window, "StatusPanel0"));
    QCOMPARE(progress->maximum(), 500);
    // The progress bar fills panel 0 except for 2 pixels: 300 minus 2 gives 298.
    QCOMPARE(progress->geometry(), QRect(0, 0, 298, progress->parentWidget()->height()));
    QCOMPARE(child<QWidget>(window, "StatusBar1")->height(), 19);

    window.setStatusPanel(2, QStringLiteral("Adressen: Geschlossen"));
    QCOMPARE(window.statusPanelText(2), QStringLiteral("Adressen: Geschlossen"));
    // With the range set to 3, one step plus five more would reach 6, but the bar shows 3, the
    // range's maximum.
    window.progressSetRange(3);
    window.progressStep();
    window.progressStep(5);
    QCOMPARE(progress->value(), 3);
}

void TestMainWindow::stateAfterShow()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Before any data is loaded, only Rechnungen öffnen and Ende are enabled.
    for (const char *name : {"btnEingang", "btnAusgang", "btnDatev", "btnDruck"})
        QVERIFY2(!child<QPushButton>(window, name)->isEnabled(), name);
    for (const char *name : {"btnOpenDB", "btnClose"})
        QVERIFY2(child<QPushButton>(window, name)->isEnabled(), name);
    // The default direction E makes Eingänge bold and leaves Ausgänge plain.
    QVERIFY(child<QPushButton>(window, "btnEingang")->font().bold());
    QVERIFY(!child<QPushButton>(window, "btnAusgang")->font().bold());
    const QDate today = QDate::currentDate();
    QCOMPARE(child<QDateEdit>(window, "DateTimePickerBeginn")->date(), today);
    QCOMPARE(child<QDateEdit>(window, "DateTimePickerEnde")->date(), today);
    QCOMPARE(window.session().periodBegin(), today);

    const QListWidget *konten = child<QListWidget>(window, "lbKonten");
    QVERIFY(!konten->isVisible());
    QCOMPARE(konten->size(), QSize(137, 121));
    const QWidget *pnlMain = child<QWidget>(window, "pnlMain");
    // The accounts list sits 9 pixels from pnlMain's right edge and 68 pixels from its bottom,
    // counting the pixels outside its geometry.
    QCOMPARE(pnlMain->width() - konten->geometry().right() - 1, 9);
    QCOMPARE(pnlMain->height() - konten->geometry().bottom() - 1, 68);

    // First start: the designed column layout.
    const QHeaderView *header = window.gridRea()->header();
    int hidden = 0;
    for (int column = 0; column < InvoiceColumnCount; ++column) {
        QCOMPARE(header->visualIndex(column), column);
        hidden += header->isSectionHidden(column) ? 1 : 0;
    }
    // Sixteen columns start hidden, the same set the grid test lists by caption.
    QCOMPARE(hidden, 16);
    QVERIFY(header->isSectionHidden(colReaPosition));
    QCOMPARE(header->sectionSize(colReaKundeName), 120);
    QCOMPARE(header->sectionSize(colReaFktBetreff), 200);
}

void TestMainWindow::storedPeriodDirectionAndAccountsPanel()
{
    // EA_Kennung=A selects outgoing invoices, and Panel=TRUE shows the accounts list.
    writeSettingsFile(QStringLiteral("[Programm]\r\nStapelBeginn=01.02.2021\r\nStapelEnde=28.02.2021\r\n"
                                     "EA_Kennung=A\r\n\r\n[Konten]\r\nPanel=TRUE\r\nAnzahl=0\r\n"));
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(child<QDateEdit>(window, "DateTimePickerBeginn")->date(), QDate(2021, 2, 1));
    QCOMPARE(child<QDateEdit>(window, "DateTimePickerEnde")->date(), QDate(2021, 2, 28));
    QVERIFY(!child<QPushButton>(window, "btnEingang")->font().bold());
    QVERIFY(child<QPushButton>(window, "btnAusgang")->font().bold());
    QVERIFY(child<QListWidget>(window, "lbKonten")->isVisible());

    // Emitting the session's signal directly must switch the bold mark back to Eingänge.
    emit window.session().directionChanged('E');
    QVERIFY(child<QPushButton>(window, "btnEingang")->font().bold());
    QVERIFY(!child<QPushButton>(window, "btnAusgang")->font().bold());
}

void TestMainWindow::periodFromSessionDoesNotRunChangeHandler()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDateEdit *begin = child<QDateEdit>(window, "DateTimePickerBeginn");
    QSignalSpy changes(begin, &QDateEdit::dateChanged);
    // The pickers take the session's dates while the spy counts no dateChanged signal, so the
    // window's change handler does not run.
    window.session().setPeriod(QDate(2020, 12, 1), QDate(2020, 12, 31));
    QCOMPARE(begin->date(), QDate(2020, 12, 1));
    QCOMPARE(child<QDateEdit>(window, "DateTimePickerEnde")->date(), QDate(2020, 12, 31));
    QCOMPARE(changes.size(), 0);
}

void TestMainWindow::commandSignalsUpdateButtons()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    emit window.session().buttonsEnabledChanged(true);
    for (const char *name : {"btnEingang", "btnAusgang", "btnDatev", "btnDruck"})
        QVERIFY2(child<QPushButton>(window, name)->isEnabled(), name);
}

void TestMainWindow::pickerChangeByTheUserSavesThePeriod()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The checks below show that the period text in the settings uses dd.MM.yyyy, and that Jahr
    // and Monat come from the begin date: 2019 and 6.
    child<QDateEdit>(window, "DateTimePickerEnde")->setDate(QDate(2019, 12, 31));
    child<QDateEdit>(window, "DateTimePickerBeginn")->setDate(QDate(2019, 6, 15));
    const TIniRecord &settings = window.session().settings();
    QCOMPARE(settings.StapelBeginn, QStringLiteral("15.06.2019"));
    QCOMPARE(settings.StapelEnde, QStringLiteral("31.12.2019"));
    QCOMPARE(int(settings.Jahr), 2019);
    QCOMPARE(int(settings.Monat), 6);
    QCOMPARE(window.session().periodBegin(), QDate(2019, 6, 15));
}

void TestMainWindow::failedCommandShowsItsMessage()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString shown;
    // The zero-time timer is queued before the trigger. It fires inside the message box's own
    // event loop, reads the box's text and accepts it, so trigger returns.
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // Exporting before any invoices are opened fails with this message.
    dm.ActionExport->trigger();
    QCOMPARE(shown, QStringLiteral("Bitte zuerst die Rechnungen öffnen."));
}

namespace {
// Records the text of a label each time it is painted.
class PaintedTexts : public QObject {
public:
    // The filter stays installed for the life of this object and records the label's text on every
    // Paint event.
    explicit PaintedTexts(QLabel *label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            texts.append(static_cast<QLabel *>(watched)->text());
        // Returning false lets the label paint as usual.
        return false;
    }
};

// Polls every 10 ms until a modal message box is active, accepts it and deletes the timer. If no
// box ever opens, the timer dies with its context.
void acceptNextMessageBox(QObject *context)
{
    // The command may let events through before its box opens: wait for the box itself.
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->accept();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
} // namespace

// Before the first load the grid says so; after it the status bar names the year and direction,
// and while an export writes its panels read "Schreiben" on screen, not only in the label.
void TestMainWindow::gridAndStatusBarSayWhatIsShown()
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString datev = root.filePath(QStringLiteral("datev"));
    QVERIFY(QDir().mkpath(datev));
    const QJsonArray invoices {
        fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-06-10"), QStringLiteral("R-1"), 119)};
    // The fixture holds one outgoing invoice from June 2020, and the test expects an empty string
    // back.
    QCOMPARE(makeKalmoraData(data, QJsonObject {{QStringLiteral("invoices"), invoices}}), QString());
    // %1 is the data folder; %2 is the export folder, also used as the protocol folder.
    writeSettingsFile(QStringLiteral("[Programm]\r\nMasterPfad=%1\r\nExportPfad=%2\r\nProtPfad=%2\r\n"
                                     "EA_Kennung=A\r\nJahr=2020\r\nMonat=6\r\nBerater=29098\r\nMandant=55003\r\n"
                                     "StapelBeginn=01.06.2020\r\nStapelEnde=30.06.2020\r\n")
                          .arg(data, datev));
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.gridRea()->emptyText(), QStringLiteral("Noch keine Rechnungen geladen"));
    QCOMPARE(window.statusPanelText(4), QString());

    dm.ActionOpen->trigger();
    // After loading, panel 4 names the direction, the year and the shown against loaded count.
    QCOMPARE(window.statusPanelText(4), QStringLiteral("Ausgänge ab 2020: 1 von 1 Rechnungen"));
    QCOMPARE(window.gridRea()->emptyText(), QString());

    // The painter is attached before the export, so it sees every repaint of the Daten panel while
    // the export runs.
    PaintedTexts painted(child<QLabel>(window, "StatusPanel3"));
    acceptNextMessageBox(this);
    dm.ActionExport->trigger();
    // Passing requires the Schreiben text to have been painted, not only set; the label ends up
    // reading Geschlossen.
    QVERIFY2(painted.texts.contains(QStringLiteral("Daten: Schreiben")), qPrintable(painted.texts.join(u'|')));
    QCOMPARE(window.statusPanelText(3), QStringLiteral("Daten: Geschlossen"));
}

void TestMainWindow::endeClosesWindow()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(child<QPushButton>(window, "btnClose"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // The layout went into the store's memory copy, not yet into the file.
    QVERIFY(dm.store().hasKey(QStringLiteral("\\FormMain\\NormPos")));
    QVERIFY(!QFile::exists(settingsFilePath()));
}

// "Alle Kz. zurücksetzen" asks before it flips; Enter answers "Nein" and nothing changes.
// BELEXA_SCREENSHOT_DIR keeps a picture of the question.
void TestMainWindow::releaseAllAsksWithNeinAsDefault()
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    QCOMPARE(
        makeKalmoraData(data,
            QJsonObject {{QStringLiteral("invoices"),
                QJsonArray {
                    fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-02"), QStringLiteral("R-1"), 119),
                    fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-03"), QStringLiteral("R-2"), 119, 2),
                    fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-04-03"), QStringLiteral("R-3"), 119)}}}),
        QString());
    writeSettingsFile(QStringLiteral("[Programm]\r\nMasterPfad=%1\r\nProtPfad=%2\r\nEA_Kennung=A\r\nJahr=2020\r\n"
                                     "StapelBeginn=01.03.2020\r\nStapelEnde=31.03.2020\r\n")
                          .arg(data, root.path()));
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Loads the invoices before the question, so the counts in it refer to the loaded rows.
    QVERIFY(window.session().btnOpenDBClick());
    QString question, defaultButton, buttons;
    // Reads the question, the default button and every button's text, each followed by a space. It
    // then presses Return, which answers with the default button.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        question = box->text();
        defaultButton = box->defaultButton()->text();
        for (QAbstractButton *button : box->buttons())
            buttons += button->text() + u' ';
        const QString shots = qEnvironmentVariable("BELEXA_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            window.grab().save(shots + QStringLiteral("/alle-kz-window.png"));
            box->grab().save(shots + QStringLiteral("/alle-kz-frage.png"));
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    dm.ActionKZReleaseAll->trigger();
    QCOMPARE(question,
        QStringLiteral("2 Rechnungen werden als exportiert markiert, 1 wieder zum Export freigegeben. Fortfahren?"));
    QCOMPARE(defaultButton, QStringLiteral("Nein"));
    QVERIFY2(buttons.contains(QStringLiteral("Ja ")), qPrintable(buttons));
    QCOMPARE(window.session().table().cellText(colReaDatev_KZ, 0), QStringLiteral("0"));
    // Reloading from the data files shows that answering Nein changed nothing on disk either.
    QVERIFY(window.session().btnOpenDBClick()); // reads the file again
    QCOMPARE(window.session().table().cellText(colReaDatev_KZ, 0), QStringLiteral("0"));
    QCOMPARE(window.session().table().cellText(colReaDatev_KZ, 1), QStringLiteral("2"));
}

void TestMainWindow::layoutRoundTrip()
{
    const QRect placed(120, 90, 1200, 760);
    {
        DataModule dm;
        MainWindow window(dm);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(placed);
        QHeaderView *header = window.gridRea()->header();
        header->moveSection(header->visualIndex(colReaNetto), 0);
        header->hideSection(colReaKundeName);
        header->resizeSection(colReaBrutto, 150);
        header->showSection(colReaGesamt);
        // "Betreff" changes are not kept.
        header->resizeSection(colReaFktBetreff, 333);
        header->moveSection(header->visualIndex(colReaFktBetreff), 1);
        window.close();
        const IniStore &store = dm.store();
        QCOMPARE(store.readInteger(QStringLiteral("\\FormMain\\colReaNetto_Position"), -1), 0);
        QCOMPARE(store.readBool(QStringLiteral("\\FormMain\\colReaKundeName_Visible"), true), false);
        QCOMPARE(store.readInteger(QStringLiteral("\\FormMain\\colReaKundeName_Width")), 120);
        QVERIFY(!store.hasKey(QStringLiteral("\\FormMain\\colReaFktBetreff_Width")));
        QVERIFY(!store.hasKey(QStringLiteral("\\FormMain\\colReaFktBetreff_Position")));
        // NormPos holds left, top, right + 1 and bottom + 1: 120 + 1200 = 1320 and 90 + 760 = 850.
        QCOMPARE(store.readString(QStringLiteral("\\FormMain\\NormPos")), QStringLiteral("120,90,1320,850"));
        QCOMPARE(store.readInteger(QStringLiteral("\\FormMain\\PixelsPerInch")), 96);
        dm.store().save();
    }
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), placed);
    const QHeaderView *header = window.gridRea()->header();
    QCOMPARE(header->logicalIndex(0), int(colReaNetto));
    QVERIFY(header->isSectionHidden(colReaKundeName));
    QCOMPARE(header->sectionSize(colReaBrutto), 150);
    QVERIFY(!header->isSectionHidden(colReaGesamt));
    // Betreff comes back at its designed width of 200, and its visual place below is the last one.
    QCOMPARE(header->sectionSize(colReaFktBetreff), 200);
    QCOMPARE(header->visualIndex(colReaFktBetreff), InvoiceColumnCount - 1);
}

void TestMainWindow::storedPlacementAppliesOnlyUnderItsRules_data()
{
    QTest::addColumn<QString>("normPos");
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<bool>("applies");
    // The rows test, in turn, a placement on the 1600 × 1000 screen, another pixel density, a
    // swapped left and right, a bottom-right corner past 1600 × 1000, and a negative left edge.
    QTest::newRow("on screen") << "100,50,1300,800" << 96 << true;
    QTest::newRow("other pixels per inch") << "100,50,1300,800" << 120 << false;
    QTest::newRow("left not left of right") << "1300,50,100,800" << 96 << false;
    QTest::newRow("bottom right off screen") << "500,300,1700,1100" << 96 << false;
    QTest::newRow("top left off screen") << "-200,50,1000,800" << 96 << false;
}

void TestMainWindow::storedPlacementAppliesOnlyUnderItsRules()
{
    QFETCH(QString, normPos);
    QFETCH(int, pixelsPerInch);
    QFETCH(bool, applies);
    writeSettingsFile(QStringLiteral("[FormMain]\r\nFormVersion=0\r\nShowCmd=1\r\nFlags=0\r\nPixelsPerInch=%1\r\n"
                                     "MinMaxPos=-1,-1,-1,-1\r\nNormPos=%2\r\n")
                          .arg(pixelsPerInch)
                          .arg(normPos));
    DataModule dm;
    MainWindow window(dm);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList n = normPos.split(u',');
    // NormPos right and bottom are one past the edge, so 1 is taken off. For example,
    // 100,50,1300,800 becomes a rectangle of 1200 × 750 at 100,50.
    const QRect stored(QPoint(n[0].toInt(), n[1].toInt()), QPoint(n[2].toInt() - 1, n[3].toInt() - 1));
    if (applies) {
        QCOMPARE(window.geometry(), stored);
    } else {
        // A rejected placement must differ from the stored one in both position and size.
        QVERIFY(window.geometry().topLeft() != stored.topLeft());
        QVERIFY(window.geometry().size() != stored.size());
    }
}

BELEXA_GUI_TEST_MAIN(TestMainWindow)
#include "tst_gui_mainwindow.moc"
