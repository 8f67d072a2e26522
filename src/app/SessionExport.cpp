// "DATEV Export" from the window and belexa-cli: the run itself is datev/ExportRun; the session
// adds what the window shows around it (refusals, the reload, the closing message).
#include "app/BelexaError.h"
#include "app/Session.h"
#include "app/UserFeedback.h"
#include "datev/ExportRecovery.h"
#include "settings/IniRecord.h"
#include "source/KalmoraFiles.h"
#include "textfile/TxtFile.h"

ExportResult Session::btnDatevClick()
{
    ExportResult result;
    if (!m_opened) {
        result.error = QStringLiteral("Bitte zuerst die Rechnungen öffnen.");
    } else if (!m_loadComplete) {
        result.error = QStringLiteral("Das letzte Laden der Rechnungen brach bei einem Lesefehler ab: es fehlen "
                                      "Rechnungen. Der DATEV Export ist gesperrt, bis \"Rechnungen öffnen\" ohne "
                                      "Lesefehler lädt.");
    }
    if (!result.error.isEmpty()) {
        m_feedback.showError(result.error);
        return result;
    }
    const QDateTime started = now();
    // The first run of a program start takes the start-up stamp, as the protocol does.
    const QString stamp = m_exportRuns == 0 ? m_startStamp : fileNameStamp(started);
    const ExportRequest request {m_table, m_settings, m_automaticAccounts, m_settings.MasterPfad, m_exportDir,
        m_periodBegin, m_periodEnd, started, stamp};
    try {
        result = ExportRun(*m_db, *m_protocol, m_feedback).run(request);
    } catch (const BelexaError &e) {
        // The protocol channel's own failure: the run record decides at the next start.
        result.outcome = ExportOutcome::Failed;
        result.error = e.message();
    }
    if (result.ran)
        ++m_exportRuns;
    // The grid shows the flags as they are in the file, after a failure as well.
    reloadAndFilter();
    try {
        m_protocol->Flush();
    } catch (const BelexaError &) {
        // Reported when its line was written.
    }
    if (result.error.isEmpty())
        m_feedback.showInfo(ExportRun::Summary(result));
    else
        m_feedback.showError(result.error);
    return result;
}

void Session::recoverExportRuns()
{
    const QStringList lines = RecoverExportRuns(m_exportDir);
    if (lines.isEmpty())
        return;
    // The protocol of this start begins with them; "Rechnungen öffnen" writes on behind them.
    try {
        m_protocol->ReWrite();
        for (const QString &line : lines)
            protocolLine(line);
        m_protocol->Flush();
    } catch (const BelexaError &e) {
        m_feedback.showError(e.message());
    }
    m_feedback.showMessage(lines.join(QStringLiteral("\n\n")));
}
