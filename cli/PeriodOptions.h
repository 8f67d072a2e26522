#pragma once
// The period and direction options shared by "configure", "list" and "export".
#include <QStringList>

#include "CliCommand.h"

class Session;

// The help lines of these options, for the usage of every command that applies them.
QList<CliOption> periodOptions();
// What list and export take when an option is not given.
QString periodOptionNotes();

// Applies --year, --month, --from/--to and --direction to the session's settings and pickers,
// the way the window's period and direction controls would. Returns an error text or empty.
QString applyPeriodOptions(Session &session, QStringList &args);
