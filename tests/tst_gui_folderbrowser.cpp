// The folder picker: prompt, start folder, new-folder button, result and cancel, driven on the
// running modal dialog.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestMain.h"
#include "dialogs/TFolderBrowser.h"

namespace {
// Runs act on the picker's dialog once it is shown; the dialog is closed afterwards in any case,
// so that a failing check cannot leave the test waiting.
void whenShown(const std::function<void(QDialog &, QFileDialog &)> &act)
{
    // The zero-delay timer only fires once an event loop runs, which here is the picker's own
    // modal loop inside Execute, so whenShown has to be called before Execute.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Any other modal widget, or none at all, is left alone, so the act never runs against a
        // dialog that is not the picker.
        if (!dialog || dialog->objectName() != QLatin1String(TFolderBrowser::DialogName))
            return;
        // The file dialog sits inside the picker dialog as a child; if it cannot be found, act is
        // skipped and the picker is only closed.
        if (auto *files = dialog->findChild<QFileDialog *>())
            act(*dialog, *files);
        // An act that accepted or rejected already has hidden the dialog; otherwise rejecting it
        // here ends Execute's modal loop.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Cleans the path (redundant separators and "." parts removed) and switches to native separators,
// so it can be compared with what SelectedItem and the status line give back.
QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}
} // namespace

// Each private slot is a test case; Qt's test runner calls them in declaration order on one
// object, so all of them share the same temporary folder.
class TestGuiFolderBrowser : public QObject {
    Q_OBJECT
private slots:
    void startFolderAndConfirm();
    void confirmAnotherFolder();
    void cancelReturnsFalse();
    void startFolder_data();
    void startFolder();
    void newFolderButton_data();
    void newFolderButton();
    void statusLine();

private:
    // Created when the test object is constructed and removed with it; the "Ziel" subfolder made
    // by confirmAnotherFolder stays for the later cases.
    QTemporaryDir m_dir;
};

void TestGuiFolderBrowser::startFolderAndConfirm()
{
    QString prompt;
    // The second constructor argument is the one newFolderButton varies to offer the new-folder
    // button or not; here it is not offered.
    TFolderBrowser picker(nullptr, false, false, m_dir.path(), QStringLiteral("Bitte Export Verzeichnis auswählen."));
    whenShown([&](QDialog &dialog, QFileDialog &files) {
        prompt = dialog.findChild<QLabel *>(QStringLiteral("lblPrompt"))->text();
        static_cast<QDialog &>(files).accept(); // OK at once: the start folder is the choice
    });
    QVERIFY(picker.Execute());
    QCOMPARE(prompt, QStringLiteral("Bitte Export Verzeichnis auswählen."));
    // Accepting without a selection gives back the start folder, in cleaned native form.
    QCOMPARE(picker.SelectedItem(), nativePath(m_dir.path()));
}

void TestGuiFolderBrowser::confirmAnotherFolder()
{
    // mkpath also returns true when the folder already exists, so reruns within the same object
    // still pass.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Ziel")));
    TFolderBrowser picker(nullptr, true, false, m_dir.path(), QStringLiteral("Ordner"));
    whenShown([](QDialog &, QFileDialog &files) {
        // A bare name is resolved inside the directory currently shown, which is the start folder.
        files.selectFile(QStringLiteral("Ziel"));
        static_cast<QDialog &>(files).accept();
    });
    QVERIFY(picker.Execute());
    QCOMPARE(picker.SelectedItem(), nativePath(m_dir.filePath(QStringLiteral("Ziel"))));
}

void TestGuiFolderBrowser::cancelReturnsFalse()
{
    TFolderBrowser picker(nullptr, true, false, m_dir.path(), QStringLiteral("Ordner"));
    whenShown([](QDialog &, QFileDialog &files) { files.reject(); });
    QVERIFY(!picker.Execute());
    // A cancelled picker leaves the result as an empty string, not as the start folder.
    QCOMPARE(picker.SelectedItem(), QString());
}

void TestGuiFolderBrowser::startFolder_data()
{
    QTest::addColumn<QString>("init");
    QTest::addColumn<QString>("shown");
    QTest::newRow("existing") << m_dir.path() << m_dir.path();
    // An empty start folder and a folder that does not exist both make the picker open in the home
    // folder.
    QTest::newRow("empty") << QString() << QDir::homePath();
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("gibt-es-nicht")) << QDir::homePath();
}

void TestGuiFolderBrowser::startFolder()
{
    QFETCH(QString, init);
    QFETCH(QString, shown);
    QString directory;
    TFolderBrowser picker(nullptr, false, false, init, QStringLiteral("Ordner"));
    // The act only reads the directory; whenShown then rejects the picker, which is why Execute is
    // expected to return false.
    whenShown([&](QDialog &, QFileDialog &files) { directory = files.directory().absolutePath(); });
    QVERIFY(!picker.Execute());
    // Both sides go through absolutePath so that separators and trailing slashes cannot make equal
    // folders differ.
    QCOMPARE(directory, QDir(shown).absolutePath());
}

void TestGuiFolderBrowser::newFolderButton_data()
{
    QTest::addColumn<bool>("offered");
    QTest::newRow("offered") << true;
    QTest::newRow("not offered") << false;
}

void TestGuiFolderBrowser::newFolderButton()
{
    QFETCH(bool, offered);
    // Both start as the opposite of the expected value, so the check fails if the act never ran.
    bool visible = !offered;
    bool enabled = !offered;
    TFolderBrowser picker(nullptr, offered, false, m_dir.path(), QStringLiteral("Ordner"));
    whenShown([&](QDialog &, QFileDialog &files) {
        auto *button = files.findChild<QWidget *>(QStringLiteral("newFolderButton"));
        // A missing button counts as neither visible nor enabled.
        visible = button && button->isVisible();
        enabled = button && button->isEnabled();
    });
    // The return value does not matter here; only the state seen while the picker was open is
    // checked.
    picker.Execute();
    QCOMPARE(visible, offered);
    QCOMPARE(enabled, offered);
}

void TestGuiFolderBrowser::statusLine()
{
    // Starts true so that the check below fails if the act never ran; the pointer from findChild
    // converts to false when there is no status label.
    bool shown = true;
    TFolderBrowser picker(nullptr, false, false, m_dir.path(), QStringLiteral("Ordner"));
    // With StatusText switched off, the status label is expected not to exist at all, not merely
    // to be hidden.
    picker.StatusText = false;
    whenShown([&](QDialog &dialog, QFileDialog &) { shown = dialog.findChild<QLabel *>(QStringLiteral("lblStatus")); });
    picker.Execute();
    QVERIFY(!shown);

    QString status;
    TFolderBrowser withStatus(nullptr, false, false, m_dir.path(), QStringLiteral("Ordner"));
    whenShown([&](QDialog &dialog, QFileDialog &) {
        status = dialog.findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
    });
    withStatus.Execute();
    // With the default setting, the status line shows the current folder in cleaned native form.
    QCOMPARE(status, nativePath(m_dir.path()));
}

BELEXA_GUI_TEST_MAIN(TestGuiFolderBrowser)
#include "tst_gui_folderbrowser.moc"
