/*
 * Sends the headless commands' messages to stderr and builds their context. The settings folder is
 * created, InitIniRecord runs before ReadIniRecord fills the record from the settings file, and
 * only then is the session created over the store, the settings and the feedback. openForPeriod
 * then recovers export runs, applies the period options and opens the data files. It returns null
 * and an error text when either of those fails.
 */
#include "CliContext.h"

#include <QDir>
#include <QTextStream>

#include "PeriodOptions.h"
#include "settings/SettingsPaths.h"

void CliFeedback::showMessage(const QString &text)
{
    // Counted so a caller can tell afterwards whether anything was reported.
    ++m_messages;
    QTextStream(stderr) << text << Qt::endl;
}

void CliFeedback::showInfo(const QString &text)
{
    showMessage(text);
}

void CliFeedback::showError(const QString &text)
{
    // Errors share the same counter and stream as other messages, with a German prefix.
    showMessage(QStringLiteral("Fehler: ") + text);
}

std::unique_ptr<CliContext> openCliContext()
{
    auto context = std::make_unique<CliContext>();
    QDir().mkpath(settingsFolder());
    InitIniRecord(context->settings);
    context->store.setFileName(settingsFilePath());
    ReadIniRecord(context->store, context->settings);
    context->session = std::make_unique<Session>(context->store, context->settings, context->feedback);
    return context;
}

std::unique_ptr<CliContext> openForPeriod(QStringList args, QString &error)
{
    auto context = openCliContext();
    context->session->recoverExportRuns();
    error = applyPeriodOptions(*context->session, args);
    if (!error.isEmpty())
        return nullptr;
    if (!context->session->btnOpenDBClick()) {
        error = QStringLiteral("Die Kalmora-Dateien in \"%1\" konnten nicht geöffnet werden.")
                    .arg(context->settings.MasterPfad);
        return nullptr;
    }
    return context;
}
