#pragma once
// Each headless command registers itself here; main() dispatches on the first argument.
#include <QStringList>
#include <functional>

using CliHandler = std::function<int(const QStringList &args)>;

// Commands that draw (the journal's PDF) run with a GUI application on the offscreen platform.
enum class CliNeeds { Text, Drawing };

struct CliCommandRegistrar {
    CliCommandRegistrar(const char *name, const char *usage, CliHandler handler, CliNeeds needs = CliNeeds::Text);
};

// Prints a German error message to stderr and returns the exit code 1.
int cliFail(const QString &message);
