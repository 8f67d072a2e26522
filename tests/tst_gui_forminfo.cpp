// "Info": the information window opened from the menu, its fixed texts and its look.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "TestMain.h"
#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"
#include "dialogs/TFormInfo.h"

namespace {
// A snapshot of the info window taken while it is open, because releasedAfterClosing shows that
// the window no longer exists once openInfo returns.
struct Seen {
    QString title;
    QString version;
    QString datum;
    QString name;
    QSize size;
    QColor panel;
    bool modal = false;
};

Seen openInfo(DataModule &dm)
{
    Seen seen;
    // The lambda has to run inside the modal loop that trigger() starts, so that it writes into
    // seen before seen is returned.
    QTimer::singleShot(0, [&seen] {
        auto *info = qobject_cast<TFormInfo *>(QApplication::activeModalWidget());
        // With no modal TFormInfo, seen keeps its defaults and the modal check in the caller
        // fails.
        if (!info)
            return;
        seen.title = info->windowTitle();
        seen.version = info->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
        seen.datum = info->findChild<QLabel *>(QStringLiteral("lblDatum"))->text();
        seen.name = info->findChild<QLabel *>(QStringLiteral("Label1"))->text();
        seen.size = info->size();
        seen.panel = info->findChild<QWidget *>(QStringLiteral("pnlInfo"))->palette().color(QPalette::Window);
        seen.modal = info->isModal();
        info->close(); // the close box
    });
    // The menu action opens the window modally; trigger() returns only after the lambda has closed
    // it.
    dm.ActionInfo->trigger();
    return seen;
}
} // namespace

class TestGuiFormInfo : public QObject {
    Q_OBJECT
private slots:
    void openedFromMenuWithFixedTexts();
    void releasedAfterClosing();
};

void TestGuiFormInfo::openedFromMenuWithFixedTexts()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    // A second opening has to show the same texts, size and colour, so nothing from the first
    // opening carries over.
    for (int opening = 0; opening < 2; ++opening) {
        const Seen seen = openInfo(dm);
        QCOMPARE(seen.title, QStringLiteral("Programminformation"));
        QCOMPARE(seen.version, QStringLiteral("Version: 1.0.5.321"));
        QCOMPARE(seen.datum, QStringLiteral("Datum: 21.10.2020"));
        QCOMPARE(seen.name, QStringLiteral("Belexa"));
        QCOMPARE(seen.size, QSize(306, 238));
        // The panel background is expected as RGB 255, 251, 240, read from the Window role of its
        // palette.
        QCOMPARE(seen.panel, QColor(255, 251, 240));
        QVERIFY(seen.modal);
    }
}

void TestGuiFormInfo::releasedAfterClosing()
{
    DataModule dm;
    MainWindow window(dm);
    window.show();
    openInfo(dm);
    // No TFormInfo may remain among the main window's children once it has been closed, so each
    // opening creates a fresh one.
    QVERIFY(window.findChildren<TFormInfo *>().isEmpty());
}

BELEXA_GUI_TEST_MAIN(TestGuiFormInfo)
#include "tst_gui_forminfo.moc"
