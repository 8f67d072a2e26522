// belexa-cli journal: "Rechnungen öffnen" for the settings' year and direction, then the journal
// as the print command prepares it, written to a PDF file.
#include <QTextStream>

#include "CliCommand.h"
#include "CliContext.h"
#include "PeriodOptions.h"
#include "report/JournalReport.h"
#include "report/ReportPainter.h"

namespace {
int runJournal(const QStringList &arguments)
{
    QStringList args = arguments;
    QString pdf;
    QString layoutPath;
    QString error;
    // Both journal options are removed from args here, so only period options are left for
    // openForPeriod.
    if (!takeOption(args, QStringLiteral("--pdf"), pdf, error)
        || !takeOption(args, QStringLiteral("--layout"), layoutPath, error))
        return cliFail(error);
    if (pdf.isEmpty())
        return cliFail(QStringLiteral("Die Option --pdf DATEI fehlt."));
    // The layout first: one that cannot be used stops the command before any file is opened.
    JournalLayout layout = JournalReport::loadLayout(layoutPath);
    const auto context = openForPeriod(args, error);
    if (!context)
        return cliFail(error);
    Session &session = *context->session;
    QTextStream err(stderr);
    // A non-empty status is only a notice on stderr. The command goes on with the layout it was
    // given.
    if (!layout.status.isEmpty())
        err << layout.status << Qt::endl;
    // prepare takes the layout by move, so layout.layout must not be used after this line.
    const auto document
        = JournalReport::prepare(std::move(layout.layout), session.table(), session.settings().EA_Kennung);
    // Notes go to stderr, so stdout holds only the result line.
    for (const QString &note : document->prepared().notes)
        err << QStringLiteral("Hinweis: ") << note << Qt::endl;
    writeReportPdf(document->prepared(), pdf, QStringLiteral("Rechnungsbuch"));
    // The invoice count is table().rows(), which counts every loaded row, including rows the
    // filter hides.
    QTextStream(stdout) << QStringLiteral("Rechnungsbuch: ") << pdf
                        << QStringLiteral(" (%1 Seiten, %2 Rechnungen)\n")
                               .arg(document->prepared().pages.size())
                               .arg(session.table().rows());
    return 0;
}

CliUsage journalUsage()
{
    CliUsage usage {{}, QStringLiteral("Schreibt das Rechnungsbuch des Zeitraums als PDF-Datei"),
        {
            {QStringLiteral("--pdf"), QStringLiteral("DATEI"), QStringLiteral("die PDF-Datei, die geschrieben wird"),
                true},
            {QStringLiteral("--layout"), QStringLiteral("DATEI"),
                QStringLiteral("Layout des Rechnungsbuchs (Vorgabe: Report_Rechnungsbuch.fr3 im aktuellen Verzeichnis, "
                               "sonst das mitgelieferte)")},
        },
        periodOptionNotes()};
    // The period options come after --pdf and --layout, so the help lists the journal's own
    // options first.
    usage.options += periodOptions();
    return usage;
}

// CliNeeds::Drawing makes main create a QGuiApplication on the offscreen platform, which font and
// PDF output need.
const CliCommandRegistrar journalCommand("journal", journalUsage(), runJournal, CliNeeds::Drawing);
} // namespace
