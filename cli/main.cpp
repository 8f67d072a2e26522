/*
 * Entry point of belexa-cli. Each command registers itself through a CliCommandRegistrar object
 * during static initialization into a map keyed by name. main picks the command named by the first
 * argument, answers --version and --help, and calls the handler with the remaining arguments.
 * Before the handler runs, running is set, so takeOption can check every option it is asked for
 * against that command's usage. Exceptions from a handler become a "Fehler:" line and exit code 1.
 * A missing or unknown command prints the overview to stderr and exits with 2.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <map>
#include <memory>
#include <stdexcept>

#include "CliCommand.h"

namespace {
struct Command {
    CliUsage usage;
    CliHandler handler;
    CliNeeds needs = CliNeeds::Text;
};
std::map<QString, Command> &commands()
{
    // The map is a function-local static, so registrars in other files find it constructed
    // whatever the order of static initialization. std::map keeps the overview sorted by name.
    static std::map<QString, Command> registry;
    return registry;
}
// The command main() runs; takeOption checks its options against this usage.
const Command *running = nullptr;

const QString Program = QStringLiteral("belexa-cli");

QString synopsis(const QString &name, const CliUsage &usage)
{
    QString line = Program + u' ' + name;
    if (!usage.arguments.isEmpty())
        line += u' ' + usage.arguments;
    for (const CliOption &option : usage.options) {
        const QString text = option.name + u' ' + option.value;
        // Required options appear bare and the others in brackets: "belexa-cli journal --pdf DATEI
        // [--layout DATEI]".
        line += option.required ? QString(u' ' + text) : QString(QStringLiteral(" [") + text + u']');
    }
    return line;
}

void printCommandHelp(QTextStream &out, const QString &name, const CliUsage &usage)
{
    out << QStringLiteral("Aufruf: ") << synopsis(name, usage) << "\n\n" << usage.summary << '\n';
    if (usage.options.isEmpty())
        return;
    // width is the longest "name value" head, so every description starts at the same column two
    // places after it.
    qsizetype width = 0;
    for (const CliOption &option : usage.options)
        width = std::max(width, option.name.size() + 1 + option.value.size());
    out << QStringLiteral("\nOptionen:\n");
    for (const CliOption &option : usage.options) {
        const QString head = option.name + u' ' + option.value;
        out << QStringLiteral("  ") << head.leftJustified(width + 2) << option.text
            << (option.required ? QStringLiteral(" (Pflicht)") : QString()) << '\n';
    }
    if (!usage.notes.isEmpty())
        out << '\n' << usage.notes << '\n';
}

void printOverview(QTextStream &out)
{
    out << QStringLiteral("Aufruf: %1 BEFEHL [OPTIONEN]\n\n").arg(Program)
        << QStringLiteral("Erledigt ohne Fenster, was das Belexa-Fenster mit Dateien tut.\n\nBefehle:\n");
    qsizetype width = 0;
    for (const auto &[name, command] : commands())
        width = std::max(width, name.size());
    for (const auto &[name, command] : commands())
        out << QStringLiteral("  ") << name.leftJustified(width + 2) << command.usage.summary << '\n';
    out << QStringLiteral("\nAllgemeine Optionen:\n")
        << QStringLiteral("  --help, -h   diese Hilfe; nach einem Befehl: alle Optionen des Befehls\n")
        << QStringLiteral("  --version    Versionsnummer von Belexa\n");
}

bool asksForHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}
} // namespace

CliCommandRegistrar::CliCommandRegistrar(const char *name, CliUsage usage, CliHandler handler, CliNeeds needs)
{
    // A second registrar with the same name replaces the first entry.
    commands()[QString::fromLatin1(name)] = Command {std::move(usage), std::move(handler), needs};
}

bool takeOption(QStringList &args, const QString &name, QString &value, QString &error)
{
    // An option missing from the command's usage throws logic_error, which main turns into a
    // "Fehler:" message through cliFail.
    const bool listed = running
        && std::any_of(running->usage.options.cbegin(), running->usage.options.cend(),
            [&](const CliOption &option) { return option.name == name; });
    if (!listed)
        throw std::logic_error(QStringLiteral("Die Option %1 fehlt in der Hilfe des Befehls.").arg(name).toStdString());
    // Only the first occurrence is taken. With args {"--year","2024","x"}, value becomes "2024"
    // and args becomes {"x"}. A repeated option stays in args for the command to handle.
    const qsizetype at = args.indexOf(name);
    // When the option is absent the result is true and value is left unchanged, so the caller's
    // empty default stands.
    if (at < 0)
        return true;
    // An option given as the last argument has no value after it, so it is an error.
    if (at + 1 >= args.size()) {
        error = QStringLiteral("Die Option %1 braucht einen Wert.").arg(name);
        return false;
    }
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

int cliFail(const QString &message)
{
    QTextStream(stderr) << QStringLiteral("Fehler: ") << message << Qt::endl;
    return 1;
}

int main(int argc, char **argv)
{
    // The command is looked up in the raw argv before any application object exists, because the
    // application class depends on whether the command draws.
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
    QCoreApplication::setApplicationName(Program);
    QCoreApplication::setApplicationVersion(QStringLiteral(BELEXA_VERSION));
    QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    // --version and --help count here only as the first argument. After a command name, --help
    // asks for that command's help.
    if (args.value(0) == QLatin1String("--version")) {
        out << Program << u' ' << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    if (args.value(0) == QLatin1String("--help") || args.value(0) == QLatin1String("-h")) {
        printOverview(out);
        return 0;
    }
    const auto it = args.isEmpty() ? commands().end() : commands().find(args.first());
    if (it == commands().end()) {
        QTextStream err(stderr);
        if (!args.isEmpty())
            err << QStringLiteral("Fehler: unbekannter Befehl \"%1\".\n\n").arg(args.first());
        printOverview(err);
        return 2;
    }
    const QString name = args.takeFirst();
    // -h or --help anywhere after the command name prints the command's help instead of running
    // it.
    if (asksForHelp(args)) {
        printCommandHelp(out, name, it->second.usage);
        return 0;
    }
    running = &it->second;
    try {
        return it->second.handler(args);
    } catch (const std::exception &e) {
        return cliFail(QString::fromUtf8(e.what()));
    }
}
