#pragma once
// The period and direction options shared by "list" and "export".
#include <QStringList>

class Session;

// Applies --year, --month, --from/--to and --direction to the session's settings and pickers,
// the way the window's period and direction controls would. Returns an error text or empty.
QString applyPeriodOptions(Session &session, QStringList &args);
