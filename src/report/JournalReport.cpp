/*
 * Loads the journal layout, falling back to the built-in one, and wraps it in a report document
 * that walks every table row through GridReaDataSet. journalVariables scans the invoice dates to
 * fill the Richtung and Zeitraum variables. prepare runs the whole preparation at once, while
 * startPreparing starts it, moves on to the first page and leaves the rest to the caller.
 */
#include "report/JournalReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "grid/InvoiceTable.h"
#include "report/GridReaDataSet.h"
#include "settings/Regional.h"

namespace JournalReport {
namespace {
QMap<QString, ReportValue> journalVariables(const InvoiceTable &table, char direction)
{
    QDate first;
    QDate last;
    const Regional::DateParser parser;
    for (int row = 0; row < table.rows(); ++row) {
        // Every row is scanned, hidden ones too, in the same way the data set walks all rows.
        const QDate date = parser.parse(table.cellUtf8(colReaRechDatum, row));
        // Empty or unparsable dates are skipped.
        if (!date.isValid())
            continue;
        // The first valid date sets both bounds.
        if (!first.isValid() || date < first)
            first = date;
        if (!last.isValid() || date > last)
            last = date;
    }
    QMap<QString, ReportValue> variables;
    // 'A' selects outgoing invoices; any other character gives incoming ones.
    variables.insert(QStringLiteral("Richtung"),
        ReportValue::fromText(
            direction == 'A' ? QStringLiteral("Ausgangsrechnungen") : QStringLiteral("Eingangsrechnungen")));
    // With no valid date at all, the period reads "keine Rechnungen".
    const QString period = first.isValid()
        ? QStringLiteral("%1 bis %2").arg(Regional::dateToText(first), Regional::dateToText(last))
        : QStringLiteral("keine Rechnungen");
    variables.insert(QStringLiteral("Zeitraum"), ReportValue::fromText(period));
    return variables;
}
} // namespace

QString workingDirectoryLayout()
{
    // The path is relative to the process's current directory.
    return QDir::current().filePath(QString::fromLatin1(LayoutFileName));
}

ReportLayout defaultLayout()
{
    QFile file(QStringLiteral(":/belexa/layouts/Report_Rechnungsbuch.fr3"));
    // If the built-in resource cannot be opened, an error is thrown rather than an empty layout
    // returned.
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError(QStringLiteral("Das Standard-Layout fehlt im Programm."));
    return ReportLayout::fromXml(file.readAll(), QStringLiteral("Standard-Layout"));
}

JournalLayout loadLayout(const QString &explicitPath)
{
    JournalLayout result;
    if (!explicitPath.isEmpty()) {
        // An explicit path that does not exist raises an error and never falls back to the
        // default.
        if (!QFileInfo::exists(explicitPath)) {
            throw LayoutError(QStringLiteral("Die Layout-Datei \u201E%1\u201C gibt es nicht.")
                                  .arg(QDir::toNativeSeparators(explicitPath)));
        }
        result.layout = ReportLayout::load(explicitPath);
        return result;
    }
    result.layout = ReportLayout::load(workingDirectoryLayout());
    // Only an empty layout from the working-directory file triggers the fallback, and it is then
    // marked as the default.
    if (result.layout.isEmpty()) {
        // A missing layout would print nothing at all: the shipped journal stands in.
        result.layout = defaultLayout();
        result.isDefault = true;
        result.status = QStringLiteral("Standard-Layout (%1 nicht gefunden)").arg(QString::fromLatin1(LayoutFileName));
    }
    return result;
}

namespace {
std::unique_ptr<ReportDocument> journalDocument(ReportLayout layout, const InvoiceTable &table, char direction)
{
    PrepareOptions options;
    options.variables = journalVariables(table, direction);
    // The data set holds a reference to the table, so the table must outlive the document.
    return std::make_unique<ReportDocument>(
        std::move(layout), std::make_unique<GridReaDataSet>(table), std::move(options));
}
} // namespace

std::unique_ptr<ReportDocument> prepare(ReportLayout layout, const InvoiceTable &table, char direction)
{
    auto document = journalDocument(std::move(layout), table, direction);
    document->prepare();
    return document;
}

std::unique_ptr<ReportDocument> startPreparing(ReportLayout layout, const InvoiceTable &table, char direction)
{
    auto document = journalDocument(std::move(layout), table, direction);
    document->startPreparing();
    // Only the first page is produced here; the remaining pages are left to the caller.
    document->proceedToFirstPage();
    return document;
}

} // namespace JournalReport
