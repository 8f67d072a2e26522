// The settings dialog as a user drives it: what it shows, the account rows, the path buttons,
// and what the settings file holds at program end after "Speichern" or "Beenden".
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestMain.h"
#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"
#include "dialogs/TFolderBrowser.h"
#include "dialogs/TFormOptions.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"
#include "settings/KontoTable.h"
#include "settings/SettingsPaths.h"

namespace {
// Settings in CRLF INI form: [Programm] with paths, numbers and flags, and [Konten] with Anzahl
// followed by KontoN/TextN pairs numbered from 0.
const QByteArray ThreeAccounts = "[Programm]\r\nMasterPfad=/daten/kalmora\r\nBerater=29098\r\nMandant=55003\r\n"
                                 "EA_Kennung=A\r\nDebug=1\r\nMonat=3\r\nJahr=2021\r\n\r\n"
                                 "[Konten]\r\nAnzahl=3\r\nKonto0=8400\r\nText0=Erlöse 19 %\r\nKonto1=8300\r\n"
                                 "Text1=Erlöse 7 %\r\nKonto2=1776\r\nText2=Umsatzsteuer 19 %\r\n\r\n";

void writeSettingsFile(const QByteArray &utf8)
{
    // The folder may not exist on a fresh test machine, and the file cannot be opened without it.
    QDir().mkpath(settingsFolder());
    QFile file(settingsFilePath());
    // The literals are UTF-8 but the file is Latin-1, so "ö" ends up as one byte; if the open
    // fails, nothing is written and no error is reported.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QString::fromUtf8(utf8).toLatin1());
}

QByteArray settingsFileBytes()
{
    QFile file(settingsFilePath());
    // A missing settings file reads as an empty byte array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename T> T *child(const QWidget &parent, const char *name)
{
    // Returns nullptr when no child of type T has that object name.
    return parent.findChild<T *>(QLatin1String(name));
}

void click(const QWidget &parent, const char *button)
{
    QPushButton *b = child<QPushButton>(parent, button);
    // On failure the test is marked failed with the button name as message, and the helper returns
    // without clicking.
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

void type(const QWidget &parent, const char *edit, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(parent, edit);
    QVERIFY2(e, edit);
    // Selecting everything first makes the typed text replace the old content instead of being
    // appended to it.
    e->selectAll();
    // QTest types ASCII only; other characters arrive as the input method would give them.
    for (const QChar c : text) {
        // For example, "Erlöse ermäßigt" is typed key by key except for "ö", "ä" and "ß", which
        // are inserted directly.
        if (c.unicode() < 128)
            QTest::keyClick(e, char(c.unicode()));
        else
            e->insert(QString(c));
    }
}

QStringList gridRows(const TFormOptions &dialog)
{
    QStringList rows;
    for (const KontoRow &r : dialog.accounts().rows())
        rows << r.id + u'|' + r.konto + u'|' + r.text;
    return rows;
}

void selectGridRow(const TFormOptions &dialog, int row)
{
    QTableView *grid = dialog.gridKonto();
    // Clicks the centre of the row's account-number cell, so the row is selected the way a user
    // would select it.
    const QRect cell = grid->visualRect(grid->model()->index(row, KontoTable::colKontoKonto));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

bool editRowVisible(const TFormOptions &dialog)
{
    // The editing row counts as open only when both edits and the row's save button are all
    // visible.
    return child<QLineEdit>(dialog, "EditKonto")->isVisible() && child<QLineEdit>(dialog, "EditText")->isVisible()
        && child<QPushButton>(dialog, "btnKontoSave")->isVisible();
}

// One program run: the window, the given acts on the settings dialog opened through the menu,
// then the end of the program, which writes the settings file.
void runProgram(const std::function<void(TFormOptions &)> &act)
{
    // The DataModule outlives the window so that its store can still be saved after the window has
    // been destroyed, the way the program ends.
    DataModule dm;
    {
        MainWindow window(dm);
        window.show();
        // Armed before the menu action, so it runs inside the settings dialog's modal loop.
        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<TFormOptions *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            act(*dialog);
            // A dialog the act left open is rejected, which ends the modal loop so that trigger()
            // returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        dm.ActionOptionen->trigger();
        // Closing the window, and destroying it at the end of the block, happens before the save,
        // in program-end order.
        window.close();
    }
    // Only this save writes the settings file; the dialog itself changes the store in memory, as
    // speichernUnchangedRewritesSameKeys checks.
    dm.store().save();
}

// A new program run without showing anything: reads the account list box that the main window
// fills from the settings file, in "Konto=Text" form.
QStringList accountsListAtStart()
{
    DataModule dm;
    MainWindow window(dm);
    QStringList items;
    const auto *list = window.findChild<QListWidget *>(QStringLiteral("lbKonten"));
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}
} // namespace

class TestGuiFormOptions : public QObject {
    Q_OBJECT
private slots:
    // Qt runs init before every test case; removing the file makes each case start as a fresh
    // installation unless it writes its own file.
    void init();
    void freshInstallation();
    void deleteMiddleOfThreeAccounts();
    void deleteEveryAccount();
    void beendenAfterEditsStoresNothing();
    void speichernUnchangedRewritesSameKeys();
    void accountEditing();
    void emptyGridIgnoresRowCommands();
    void faultyValueIsRefusedWithMessage_data();
    void faultyValueIsRefusedWithMessage();
    void pathButtons();
    void datevFormatChoice_data();
    void datevFormatChoice();

private:
    // Used only by pathButtons, as the folder confirmed in the export picker.
    QTemporaryDir m_dir;
};

void TestGuiFormOptions::init()
{
    QFile::remove(settingsFilePath());
}

void TestGuiFormOptions::freshInstallation()
{
    bool opened = false;
    runProgram([&](TFormOptions &dialog) {
        opened = true;
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Einstellungen"));
        // The accounts tab is the one shown at opening, even though "Einstellungen" is the first
        // tab.
        QCOMPARE(dialog.pcOptions()->currentIndex(), int(TFormOptions::tsKonten));
        QCOMPARE(dialog.pcOptions()->tabText(0), QStringLiteral("Einstellungen"));
        QCOMPARE(dialog.pcOptions()->tabText(1), QStringLiteral("Automatik-Konten"));
        QCOMPARE(child<QLineEdit>(dialog, "EditKLPath")->text(), defaultMasterPfad());
        QCOMPARE(child<QLineEdit>(dialog, "EditExportPath")->text(), defaultExportPfad());
        QCOMPARE(child<QLineEdit>(dialog, "EditProtPath")->text(), defaultProtPfad());
        for (const char *edit : {"editBerater", "editMandant", "editMitarbeiter"})
            QCOMPARE(child<QLineEdit>(dialog, edit)->text(), QString());
        for (const char *box : {"cbKontenPanel", "cbBUleer", "cbBelegfeld2"})
            QVERIFY(!child<QCheckBox>(dialog, box)->isChecked());
        QCOMPARE(child<QLabel>(dialog, "lblDebug")->text(), QStringLiteral("Debug: False"));
        QCOMPARE(child<QLabel>(dialog, "lblEA")->text(), QStringLiteral("E/A-Kennung: E"));
        QCOMPARE(dialog.accounts().rowCount(), 0);
        QVERIFY(!editRowVisible(dialog));
        click(dialog, "btnSave");
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(opened);
    IniStore file(settingsFilePath());
    QCOMPARE(file.readString(QStringLiteral("\\Programm\\MasterPfad")), defaultMasterPfad());
    // The default "x" would come back if the key were missing, so an empty result proves the key
    // was written with an empty value.
    QCOMPARE(file.readString(QStringLiteral("\\Programm\\Berater"), QStringLiteral("x")), QString());
    QCOMPARE(file.readString(QStringLiteral("\\Konten\\Anzahl")), QStringLiteral("0"));
    QCOMPARE(file.readString(QStringLiteral("\\Konten\\Panel")), QStringLiteral("FALSE"));
    // With no accounts, not even an empty Konto0 key is written.
    QVERIFY(!file.hasKey(QStringLiteral("\\Konten\\Konto0")));
}

void TestGuiFormOptions::deleteMiddleOfThreeAccounts()
{
    writeSettingsFile(ThreeAccounts);
    runProgram([](TFormOptions &dialog) {
        QCOMPARE(gridRows(dialog),
            (QStringList {QStringLiteral("0|8400|Erlöse 19 %"), QStringLiteral("1|8300|Erlöse 7 %"),
                QStringLiteral("2|1776|Umsatzsteuer 19 %")}));
        QCOMPARE(child<QLabel>(dialog, "lblDebug")->text(), QStringLiteral("Debug: True"));
        QCOMPARE(child<QLabel>(dialog, "lblEA")->text(), QStringLiteral("E/A-Kennung: A"));
        QCOMPARE(child<QLabel>(dialog, "lblMonat")->text(), QStringLiteral("Monat: 3"));
        QCOMPARE(child<QLabel>(dialog, "lblJahr")->text(), QStringLiteral("Jahr: 2021"));
        // Row 1 is 8300; after the delete the rows are renumbered, so 1776 moves from ID 2 to ID
        // 1.
        selectGridRow(dialog, 1);
        click(dialog, "btnKontoDel");
        QCOMPARE(gridRows(dialog),
            (QStringList {QStringLiteral("0|8400|Erlöse 19 %"), QStringLiteral("1|1776|Umsatzsteuer 19 %")}));
        click(dialog, "btnSave");
    });
    // Read as Latin-1, the same encoding writeSettingsFile uses, so the umlauts compare equal.
    const QString text = QString::fromLatin1(settingsFileBytes());
    QVERIFY(text.contains(QStringLiteral("\r\nAnzahl=2\r\nKonto0=8400\r\nText0=Erlöse 19 %\r\nKonto1=1776\r\n"
                                         "Text1=Umsatzsteuer 19 %\r\n")));
    // A new run fills its list from the saved file, so the deleted account is gone there as well.
    QCOMPARE(accountsListAtStart(),
        (QStringList {QStringLiteral("8400=Erlöse 19 %"), QStringLiteral("1776=Umsatzsteuer 19 %")}));
}

void TestGuiFormOptions::deleteEveryAccount()
{
    writeSettingsFile(ThreeAccounts);
    runProgram([](TFormOptions &dialog) {
        for (int i = 0; i < 3; ++i)
            click(dialog, "btnKontoDel"); // the first row is selected after opening and after each delete
        QCOMPARE(dialog.accounts().rowCount(), 0);
        click(dialog, "btnSave");
    });
    QCOMPARE(IniStore(settingsFilePath()).readString(QStringLiteral("\\Konten\\Anzahl")), QStringLiteral("0"));
    QCOMPARE(accountsListAtStart(), QStringList());
}

// "Beenden" throws away all edits made in the dialog: the deleted row, the added 4400 and the new
// adviser number.
void TestGuiFormOptions::beendenAfterEditsStoresNothing()
{
    writeSettingsFile(ThreeAccounts);
    runProgram([](TFormOptions &dialog) {
        click(dialog, "btnKontoDel");
        click(dialog, "btnKontoAdd");
        type(dialog, "EditKonto", QStringLiteral("4400"));
        click(dialog, "btnKontoSave");
        type(dialog, "editBerater", QStringLiteral("1234"));
        click(dialog, "btnClose");
        QVERIFY(!dialog.isVisible());
    });
    IniStore file(settingsFilePath());
    QCOMPARE(file.readInteger(QStringLiteral("\\Konten\\Anzahl")), 3);
    // ReadKonten returns the first given number of accounts from the store as "Konto=Text".
    QCOMPARE(ReadKonten(file, 3),
        (QStringList {QStringLiteral("8400=Erlöse 19 %"), QStringLiteral("8300=Erlöse 7 %"),
            QStringLiteral("1776=Umsatzsteuer 19 %")}));
    QCOMPARE(file.readString(QStringLiteral("\\Programm\\Berater")), QStringLiteral("29098"));
    // Reopening shows the stored list again.
    int shown = -1;
    runProgram([&shown](TFormOptions &dialog) { shown = dialog.accounts().rowCount(); });
    // The second run shows all three stored accounts, not the discarded edits.
    QCOMPARE(shown, 3);
}

void TestGuiFormOptions::speichernUnchangedRewritesSameKeys()
{
    writeSettingsFile(ThreeAccounts);
    // A first "Speichern" gives the program's own form of the file, placement included.
    runProgram([](TFormOptions &dialog) { click(dialog, "btnSave"); });
    // The file in the program's own form, taken as the baseline for a save without changes.
    const QByteArray before = settingsFileBytes();
    DataModule dm;
    {
        MainWindow window(dm);
        window.show();
        // Opened directly with show() instead of through the menu, so the dialog is not modal and
        // click() returns at once, leaving the result to be checked.
        TFormOptions dialog(dm.store(), dm.settings(), &window);
        dialog.show();
        click(dialog, "btnSave");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Stored in memory only: the file changes at program end.
        QCOMPARE(dm.store().readString(QStringLiteral("\\Konten\\Konto2")), QStringLiteral("1776"));
        QCOMPARE(settingsFileBytes(), before);
        window.close();
    }
    dm.store().save();
    // Saving unchanged settings gives a byte-identical file: the same keys, values and order.
    QCOMPARE(settingsFileBytes(), before);
}

void TestGuiFormOptions::accountEditing()
{
    writeSettingsFile(ThreeAccounts);
    DataModule dm;
    MainWindow window(dm);
    TFormOptions dialog(dm.store(), dm.settings(), &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    click(dialog, "btnKontoAdd");
    QVERIFY(editRowVisible(dialog));
    // The new row is appended after the three loaded rows, at index 3, and selected.
    QCOMPARE(dialog.gridKonto()->selectionModel()->selectedRows().value(0).row(), 3);
    QCOMPARE(gridRows(dialog).last(), QStringLiteral("3||"));
    type(dialog, "EditKonto", QStringLiteral("1575"));
    type(dialog, "EditText", QStringLiteral("Vorsteuer 19 %"));
    QTest::keyClick(child<QLineEdit>(dialog, "EditText"), Qt::Key_Return); // Enter takes the row
    // Return only takes the row; the dialog is expected to stay open.
    QVERIFY(dialog.isVisible());
    QVERIFY(!editRowVisible(dialog));
    QCOMPARE(gridRows(dialog).last(), QStringLiteral("3|1575|Vorsteuer 19 %"));
    // Taking the row empties the edits again.
    QCOMPARE(child<QLineEdit>(dialog, "EditKonto")->text(), QString());

    selectGridRow(dialog, 1);
    click(dialog, "btnKontoEdit");
    QVERIFY(editRowVisible(dialog));
    // Edit loads the selected row's values into the editing row.
    QCOMPARE(child<QLineEdit>(dialog, "EditKonto")->text(), QStringLiteral("8300"));
    QCOMPARE(child<QLineEdit>(dialog, "EditText")->text(), QStringLiteral("Erlöse 7 %"));
    type(dialog, "EditText", QStringLiteral("Erlöse ermäßigt"));
    click(dialog, "btnKontoSave");
    QCOMPARE(gridRows(dialog)[1], QStringLiteral("1|8300|Erlöse ermäßigt"));

    // A new row taken without "Zeile speichern." is stored empty.
    click(dialog, "btnKontoAdd");
    click(dialog, "btnSave");
    // Five rows: the three loaded, the 1575 row, and the empty row added last, which ReadKonten
    // gives back as "=".
    QCOMPARE(dm.store().readInteger(QStringLiteral("\\Konten\\Anzahl")), 5);
    QCOMPARE(ReadKonten(dm.store(), 5),
        (QStringList {QStringLiteral("8400=Erlöse 19 %"), QStringLiteral("8300=Erlöse ermäßigt"),
            QStringLiteral("1776=Umsatzsteuer 19 %"), QStringLiteral("1575=Vorsteuer 19 %"), QStringLiteral("=")}));
}

// With an empty grid, Edit, Delete and Save row have nothing to act on and change nothing.
void TestGuiFormOptions::emptyGridIgnoresRowCommands()
{
    DataModule dm;
    MainWindow window(dm);
    TFormOptions dialog(dm.store(), dm.settings(), &window);
    dialog.show();
    click(dialog, "btnKontoEdit");
    QVERIFY(!editRowVisible(dialog));
    click(dialog, "btnKontoDel");
    click(dialog, "btnKontoAdd");
    // This delete removes the row just added, leaving the editing row open with no row behind it.
    click(dialog, "btnKontoDel");
    QCOMPARE(dialog.accounts().rowCount(), 0);
    QVERIFY(editRowVisible(dialog)); // still open from "Zeile einfügen."
    type(dialog, "EditKonto", QStringLiteral("8400"));
    click(dialog, "btnKontoSave");
    QCOMPARE(dialog.accounts().rowCount(), 0);
    // Save row on an empty grid neither adds a row nor clears the typed number.
    QCOMPARE(child<QLineEdit>(dialog, "EditKonto")->text(), QStringLiteral("8400"));
}

void TestGuiFormOptions::faultyValueIsRefusedWithMessage_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // "29O98" holds a letter O where a digit belongs; the message gives the allowed range 1001 to
    // 9999999.
    QTest::newRow("adviser") << QByteArray("editBerater") << QStringLiteral("29O98")
                             << QStringLiteral("Die Berater-Nummer „29O98“ ist keine Zahl von 1001 bis 9999999.");
    QTest::newRow("client") << QByteArray("editMandant") << QStringLiteral("123456")
                            << QStringLiteral("Die Mandantennummer „123456“ ist keine Zahl von 1 bis 99999.");
    // The row gets ID 0 because it is the first row in an empty grid; the message shows why "=" is
    // refused in account numbers.
    QTest::newRow("account") << QByteArray("EditKonto") << QStringLiteral("84=00")
                             << QStringLiteral("Das Automatik-Konto „84=00“ (ID 0) enthält ein Gleichheitszeichen; "
                                               "Kontonummern dürfen kein „=“ enthalten.");
}

void TestGuiFormOptions::faultyValueIsRefusedWithMessage()
{
    QFETCH(QByteArray, edit);
    QFETCH(QString, value);
    QFETCH(QString, message);
    DataModule dm;
    MainWindow window(dm);
    TFormOptions dialog(dm.store(), dm.settings(), &window);
    dialog.show();
    // An account number is only checked on "Speichern" after it has been taken into a new row with
    // the row's save button.
    if (edit == "EditKonto") {
        click(dialog, "btnKontoAdd");
        type(dialog, edit.constData(), value);
        click(dialog, "btnKontoSave");
    } else {
        type(dialog, edit.constData(), value);
    }
    QString shown;
    // Armed before the click, because the message box runs its own modal loop inside it; accepting
    // the box lets the click return.
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    click(dialog, "btnSave");
    QCOMPARE(shown, message);
    // A refused save leaves the dialog open and writes neither the accounts nor the adviser number
    // to the store.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dm.store().hasKey(QStringLiteral("\\Konten\\Anzahl")));
    QVERIFY(!dm.store().hasKey(QStringLiteral("\\Programm\\Berater")));
}

void TestGuiFormOptions::pathButtons()
{
    DataModule dm;
    MainWindow window(dm);
    TFormOptions dialog(dm.store(), dm.settings(), &window);
    dialog.show();
    // Remembered so the end of the test can show that the export choice was kept.
    const QString exportStart = child<QLineEdit>(dialog, "EditExportPath")->text();

    struct Seen {
        QString prompt;
        bool newFolder = false;
    } seen;
    // Arms a one-shot handler for the next modal picker: it records the prompt and whether a
    // new-folder button is visible, then either confirms the given folder or cancels.
    const auto onPicker = [&seen](bool confirm, const QString &folder) {
        QTimer::singleShot(0, [&seen, confirm, folder] {
            QWidget *picker = QApplication::activeModalWidget();
            auto *files = picker ? picker->findChild<QFileDialog *>() : nullptr;
            if (!files)
                return;
            seen.prompt = picker->findChild<QLabel *>(QStringLiteral("lblPrompt"))->text();
            auto *newFolder = files->findChild<QWidget *>(QStringLiteral("newFolderButton"));
            seen.newFolder = newFolder && newFolder->isVisible();
            if (confirm) {
                // The shown directory becomes the choice when accepting with no file selected, as
                // in the folder picker's own tests.
                files->setDirectory(folder);
                static_cast<QDialog *>(files)->accept();
            } else {
                files->reject();
            }
        });
    };

    onPicker(true, m_dir.path());
    click(dialog, "btnOpenExportPath");
    QCOMPARE(seen.prompt, QStringLiteral("Bitte Export Verzeichnis auswählen."));
    QVERIFY(seen.newFolder);
    // The chosen folder is written into the edit with native separators.
    QCOMPARE(child<QLineEdit>(dialog, "EditExportPath")->text(), QDir::toNativeSeparators(m_dir.path()));

    onPicker(false, QString());
    click(dialog, "btnOpenKLPath");
    QCOMPARE(seen.prompt, QStringLiteral("Bitte Kalmora Daten Verzeichnis auswählen."));
    // The data folder picker offers no new-folder button, unlike the export and log pickers.
    QVERIFY(!seen.newFolder);
    // Cancelling leaves the path edit unchanged.
    QCOMPARE(child<QLineEdit>(dialog, "EditKLPath")->text(), defaultMasterPfad());

    onPicker(false, QString());
    click(dialog, "OpenProtPath");
    QCOMPARE(seen.prompt, QStringLiteral("Bitte Protokoll Verzeichnis auswählen."));
    QVERIFY(seen.newFolder);
    // The export folder chosen earlier is still in its edit after the two cancelled pickers.
    QVERIFY(exportStart != child<QLineEdit>(dialog, "EditExportPath")->text());
}

// The choice shows the stored format (an unknown one as 510) and "Speichern" stores the one chosen.
void TestGuiFormOptions::datevFormatChoice_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // A missing key is shown as 510; in the "unknown" row, 800 is also shown as 510 and stored as
    // 510 when left as it is.
    QTest::newRow("missing, 700 chosen") << QByteArray() << "510 (Buchungsstapel 7)"
                                         << "700 (Buchungsstapel 13)"
                                         << "700";
    QTest::newRow("700, 510 chosen") << QByteArray("DatevFormat=700\r\n") << "700 (Buchungsstapel 13)"
                                     << "510 (Buchungsstapel 7)"
                                     << "510";
    QTest::newRow("unknown, left as shown") << QByteArray("DatevFormat=800\r\n") << "510 (Buchungsstapel 7)"
                                            << "510 (Buchungsstapel 7)"
                                            << "510";
}

void TestGuiFormOptions::datevFormatChoice()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    // The stored line, empty in the "missing" row, goes into the [Programm] section right after
    // Berater.
    writeSettingsFile("[Programm]\r\nBerater=29098\r\n" + stored + "\r\n");
    bool opened = false;
    runProgram([&](TFormOptions &dialog) {
        opened = true;
        auto *choice = child<QComboBox>(dialog, "cbDatevFormat");
        QVERIFY(choice);
        // Exactly two formats are offered.
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->currentText(), shown);
        // The entry is chosen by its full label text, not by the number alone.
        choice->setCurrentIndex(choice->findText(chosen));
        click(dialog, "btnSave");
    });
    QVERIFY(opened);
    // QTEST compares the stored value with the row's "written" column, which is therefore not
    // fetched above.
    QTEST(IniStore(settingsFilePath()).readString(QStringLiteral("\\Programm\\DatevFormat")), "written");
}

BELEXA_GUI_TEST_MAIN(TestGuiFormOptions)
#include "tst_gui_formoptions.moc"
