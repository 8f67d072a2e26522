#pragma once
// Runs that a crash or a killed process left in the export folder: each has its run record and
// temporary files. The flags decide: an invoice file whose flags of the run were committed
// (one transaction: all or none) gets the run's files under their final names; otherwise the
// files are deleted and the invoices stay exportable.
#include <QString>
#include <QStringList>

struct ExportRunRecord;

enum class RunVerdict { Committed, NotCommitted, Unknown };

// Reads the flags of the record's invoices in its data folder. Unknown when the invoice file
// cannot be opened.
RunVerdict FlagsOfRun(const ExportRunRecord &record);

// Temporary files to their final names, then the record removed. An error text on failure.
QString FinishRun(const ExportRunRecord &record);
// Temporary files and record deleted.
void DiscardRun(const ExportRunRecord &record);

// Finishes or discards every run left in exportDir; one protocol line per run. Runs whose data
// folder another live process has locked are running and left alone; heldDataDir names a
// data folder whose lock the caller holds.
QStringList RecoverExportRuns(const QString &exportDir, const QString &heldDataDir = QString());
