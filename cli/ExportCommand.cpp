// belexa-cli export: "Rechnungen öffnen" for the chosen period, then "DATEV Export".
#include <QTextStream>

#include "CliCommand.h"
#include "CliContext.h"
#include "PeriodOptions.h"
#include "textfile/TxtFile.h"

namespace {
int runExport(const QStringList &arguments)
{
    QString error;
    const auto context = openForPeriod(arguments, error);
    if (!context)
        return cliFail(error);
    Session &session = *context->session;
    const ExportResult result = session.btnDatevClick();
    if (!result.error.isEmpty())
        return cliFail(result.error);
    QTextStream out(stdout);
    out << QStringLiteral("Protokoll: ") << session.protocolChannel().GetFileName() << '\n'
        << QStringLiteral("Buchungsstapel: ") << result.postingFile << '\n'
        << QStringLiteral("Adressdatei: ") << result.addressFile << '\n'
        << QStringLiteral("Exportierte Rechnungen: ") << result.exported << '\n';
    if (!result.findings.isEmpty())
        out << QStringLiteral("Hinweise der DATEV-Prüfung: ") << result.findings.size() << '\n';
    return 0;
}

const CliCommandRegistrar exportCommand("export",
    {{}, QStringLiteral("Öffnet die Rechnungen des Zeitraums und schreibt den DATEV-Export"), periodOptions(),
        QStringLiteral("Exportiert wird jede gezeigte Rechnung, die noch nicht exportiert ist; sie wird in\n"
                       "Kalmoras Rechnungsdatei als exportiert markiert.\n")
            + periodOptionNotes()},
    runExport);
} // namespace
