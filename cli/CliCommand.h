#pragma once
// Each headless command registers itself here; main() dispatches on the first argument.
#include <QStringList>
#include <functional>

using CliHandler = std::function<int(const QStringList &args)>;

struct CliCommandRegistrar {
    CliCommandRegistrar(const char *name, const char *usage, CliHandler handler);
};

// Prints a German error message to stderr and returns the exit code 1.
int cliFail(const QString &message);
