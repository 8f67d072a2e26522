/*
 * Builds the per-user settings folder and file path from environment variables; outside Windows, a
 * relative XDG_CONFIG_HOME counts as unset, just like an empty one.
 */
#include "settings/SettingsPaths.h"

#include <QDir>

QString settingsFolder()
{
#ifdef Q_OS_WIN
    const QString appData = qEnvironmentVariable("APPDATA");
    return QDir::toNativeSeparators(appData) + QStringLiteral("\\BELEXA");
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/BELEXA");
#endif
}

QString settingsFilePath()
{
    return settingsFolder() + QDir::separator() + QStringLiteral("BELEXA.INI");
}
