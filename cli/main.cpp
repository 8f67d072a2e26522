#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTextStream>
#include <map>
#include <memory>

#include "CliCommand.h"

namespace {
struct Command {
    QString usage;
    CliHandler handler;
    CliNeeds needs = CliNeeds::Text;
};
std::map<QString, Command> &commands()
{
    static std::map<QString, Command> registry;
    return registry;
}
} // namespace

CliCommandRegistrar::CliCommandRegistrar(const char *name, const char *usage, CliHandler handler, CliNeeds needs)
{
    commands()[QString::fromLatin1(name)] = Command {QString::fromUtf8(usage), std::move(handler), needs};
}

int cliFail(const QString &message)
{
    QTextStream(stderr) << QStringLiteral("Fehler: ") << message << Qt::endl;
    return 1;
}

int main(int argc, char **argv)
{
    const auto named = argc > 1 ? commands().find(QString::fromLocal8Bit(argv[1])) : commands().end();
    std::unique_ptr<QCoreApplication> app;
    if (named != commands().end() && named->second.needs == CliNeeds::Drawing) {
        // Fonts and PDF need a GUI application, but never a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("belexa-cli"));
    QStringList args = QCoreApplication::arguments().mid(1);
    const auto it = args.isEmpty() ? commands().end() : commands().find(args.first());
    if (it == commands().end()) {
        QTextStream err(stderr);
        err << QStringLiteral("Aufruf: belexa-cli BEFEHL [OPTIONEN]\nBefehle:\n");
        for (const auto &[name, command] : commands())
            err << QStringLiteral("  ") << command.usage << '\n';
        return 2;
    }
    args.removeFirst();
    try {
        return it->second.handler(args);
    } catch (const std::exception &e) {
        return cliFail(QString::fromUtf8(e.what()));
    }
}
