#pragma once
// Each headless command registers itself here with its usage; main() dispatches on the first
// argument and answers --help from the usage, so the help is written next to the option parsing.
#include <QList>
#include <QStringList>
#include <functional>

using CliHandler = std::function<int(const QStringList &args)>;

// Commands that draw (the journal's PDF) run with a GUI application on the offscreen platform.
enum class CliNeeds { Text, Drawing };

struct CliOption {
    QString name; // "--year"
    QString value; // what follows the option, "JAHR"
    QString text; // German description for --help
    bool required = false;
};

struct CliUsage {
    QString arguments; // positional arguments before the options, e.g. "VERZEICHNIS"
    QString summary; // what the command does, one German line (also in the command overview)
    QList<CliOption> options;
    QString notes; // further German text under the options, may be empty
};

struct CliCommandRegistrar {
    CliCommandRegistrar(const char *name, CliUsage usage, CliHandler handler, CliNeeds needs = CliNeeds::Text);
};

// Takes "--name value" from args; returns false and an error text when the value is missing.
// Throws std::logic_error for an option the running command's usage does not list, so that an
// option cannot be added without its help text.
bool takeOption(QStringList &args, const QString &name, QString &value, QString &error);

// Prints a German error message to stderr and returns the exit code 1.
int cliFail(const QString &message);
