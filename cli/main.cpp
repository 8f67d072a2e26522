#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>
#include <map>

#include "CliCommand.h"

namespace {
struct Command {
    QString usage;
    CliHandler handler;
};
std::map<QString, Command> &commands()
{
    static std::map<QString, Command> registry;
    return registry;
}
} // namespace

CliCommandRegistrar::CliCommandRegistrar(const char *name, const char *usage, CliHandler handler)
{
    commands()[QString::fromLatin1(name)] = Command {QString::fromUtf8(usage), std::move(handler)};
}

int cliFail(const QString &message)
{
    QTextStream(stderr) << QStringLiteral("Fehler: ") << message << Qt::endl;
    return 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
