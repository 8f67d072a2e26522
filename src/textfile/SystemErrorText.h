#pragma once
// The system's reason for a failed file operation, in German.
#include <QString>

// German text for the common error numbers (errno); others get the system's own text and number.
QString systemErrorText(int errorNumber);
