#pragma once
// The invoice journal ("Rechnungsbuch"): the layout the print command uses, over the data set
// "GridRea" of the invoice table. The window, belexa-cli and the tests all start here.
#include <QString>
#include <memory>

#include "report/ReportDocument.h"

class InvoiceTable;

struct JournalLayout {
    ReportLayout layout;
    bool isDefault = false;
    // For the preview's first status panel: empty, or why the shipped layout is used.
    QString status;
};

namespace JournalReport {

inline constexpr const char *LayoutFileName = "Report_Rechnungsbuch.fr3";

// "Report_Rechnungsbuch.fr3" in the working directory.
QString workingDirectoryLayout();
// The journal layout shipped with the program.
ReportLayout defaultLayout();
// An explicit file must exist and be a layout. Without one: the working directory's file, or
// the shipped layout when there is none. A file that is no layout throws LayoutError.
JournalLayout loadLayout(const QString &explicitPath = QString());

// Prepared over every row of the table, hidden ones included, in the table's order. The layout
// may show <Richtung> and <Zeitraum> (first to last invoice date).
std::unique_ptr<ReportDocument> prepare(ReportLayout layout, const InvoiceTable &table, char direction);
// As prepare, but only as far as the first page: the preview prepares the rest while it shows
// (ReportDocument::proceed). The table must stay as it is while the rest is prepared.
std::unique_ptr<ReportDocument> startPreparing(ReportLayout layout, const InvoiceTable &table, char direction);

} // namespace JournalReport
