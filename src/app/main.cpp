#include <QApplication>
#include <QIcon>

#include "app/ui/DataModule.h"
#include "app/ui/MainWindow.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Lets the desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("belexa"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("belexa")));
    // The data module holds the settings storage, which the main window's creation reads.
    DataModule dmMain;
    int result = 0;
    {
        MainWindow formMain(dmMain);
        formMain.show();
        formMain.recoverExportRuns();
        result = app.exec();
    }
    // The whole settings file is written once, after the window has stored its layout; a file
    // that cannot be written is ignored.
    dmMain.store().save();
    return result;
}
