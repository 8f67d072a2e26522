#pragma once
// Where the settings file lives: the per-user application data folder + "BELEXA".
#include <QString>

// Windows: the roaming application data folder + "\BELEXA" ("\BELEXA" on the current drive when
// the folder is unknown). Elsewhere: $XDG_CONFIG_HOME (default ~/.config) + "/BELEXA".
QString settingsFolder();
// settingsFolder() + separator + "BELEXA.INI".
QString settingsFilePath();
