// belexa-cli export: "Rechnungen öffnen" for the chosen period, then "DATEV Export".
#include <QTextStream>

#include "CliCommand.h"
#include "CliContext.h"
#include "PeriodOptions.h"
#include "textfile/TxtFile.h"

namespace {
// The exit codes the README lists.
int exitCode(ExportOutcome outcome)
{
    // Each run outcome gets its own exit code from 3 upward. cliFail uses 1 and main uses 2 for an
    // unknown command, so a script can tell an export result from a usage error.
    switch (outcome) {
    case ExportOutcome::Complete: return 0;
    case ExportOutcome::Refused: return 3;
    case ExportOutcome::Locked: return 4;
    case ExportOutcome::EndedAtRow: return 5;
    case ExportOutcome::Failed: return 6;
    }
    // Reached only for a value outside the listed enumerators, which is then reported like Failed.
    return 6;
}

int runExport(const QStringList &arguments)
{
    QString error;
    // On failure openForPeriod leaves the reason in error and yields an empty context, which ends
    // the command with exit code 1.
    const auto context = openForPeriod(arguments, error);
    if (!context)
        return cliFail(error);
    Session &session = *context->session;
    // btnDatevClick runs the export and then reloads. The result carries the outcome, the number
    // exported, the two file names and the check findings.
    const ExportResult result = session.btnDatevClick();
    // The session has printed its error already.
    QTextStream out(stdout);
    out << QStringLiteral("Protokoll: ") << session.protocolChannel().GetFileName() << '\n';
    // The file names are printed whenever something was written, even by a run that stopped early
    // (EndedAtRow with 3 exported). They are also printed for a Complete run that wrote nothing.
    if (result.exported > 0 || result.outcome == ExportOutcome::Complete)
        out << QStringLiteral("Buchungsstapel: ") << result.postingFile << '\n'
            << QStringLiteral("Adressdatei: ") << result.addressFile << '\n';
    out << QStringLiteral("Exportierte Rechnungen: ") << result.exported << '\n';
    if (!result.findings.isEmpty())
        out << QStringLiteral("Hinweise der DATEV-Prüfung: ") << result.findings.size() << '\n';
    return exitCode(result.outcome);
}

const CliCommandRegistrar exportCommand("export",
    {{}, QStringLiteral("Öffnet die Rechnungen des Zeitraums und schreibt den DATEV-Export"), periodOptions(),
        QStringLiteral("Exportiert wird jede gezeigte Rechnung, die noch nicht exportiert ist; sie wird in\n"
                       "Kalmoras Rechnungsdatei als exportiert markiert.\n")
            + periodOptionNotes()},
    runExport);
} // namespace
