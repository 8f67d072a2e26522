/*
 * Finishes or discards the runs that an interrupted export left in an export folder, each
 * described by its run record. recoverOne decides from the record's state and then from the
 * invoice flags in the database. A run still in Writing state never reached its flags and is
 * discarded at once. A run in Flagging state is finished when FlagsOfRun finds its flags committed
 * and discarded when it finds none. When the invoice file cannot be opened, it is left for a later
 * start. RecoverExportRuns takes each run's data-folder lock first, so a run still going on in
 * another process is not touched.
 */
#include "datev/ExportRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "datev/DatevFormat.h"
#include "datev/ExportLock.h"
#include "datev/ExportRunRecord.h"
#include "source/KalmoraFiles.h"
#include "textfile/DirectorySync.h"

namespace {
// Two spellings of one folder, such as a relative path or one with "..", compare equal after both
// are made absolute and cleaned.
QString samePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString recoverOne(const ExportRunRecord &record)
{
    const QString posting = fileName(record.postingFile);
    // run() switches the record to Flagging before writeFlags starts, so a record still in Writing
    // state has no flag in the database.
    if (record.state == ExportRunRecord::State::Writing) {
        DiscardRun(record);
        return QStringLiteral("Abgebrochener DATEV Export \"%1\" verworfen: er endete vor dem Kennzeichnen, "
                              "seine Rechnungen bleiben exportierbar.")
            .arg(posting);
    }
    switch (FlagsOfRun(record)) {
    case RunVerdict::Committed: {
        const QString error = FinishRun(record);
        if (!error.isEmpty())
            return QStringLiteral("Abgebrochener DATEV Export \"%1\" kann nicht fertiggestellt werden: %2")
                .arg(posting, error);
        return QStringLiteral("Abgebrochener DATEV Export fertiggestellt: %1 Rechnung(en) waren gekennzeichnet, "
                              "Buchungsstapel \"%2\", Adressdatei \"%3\".")
            .arg(record.invoices.size())
            .arg(record.postingFile, record.addressFile);
    }
    case RunVerdict::NotCommitted:
        DiscardRun(record);
        return QStringLiteral("Abgebrochener DATEV Export \"%1\" verworfen: keine seiner %2 Rechnung(en) wurde "
                              "gekennzeichnet, sie bleiben exportierbar.")
            .arg(posting)
            .arg(record.invoices.size());
    // Unknown leaves the record and the temporary files in place, so a later start can decide
    // again.
    case RunVerdict::Unknown: break;
    }
    return QStringLiteral("Abgebrochener DATEV Export \"%1\" bleibt liegen: die Rechnungsdatei in \"%2\" kann nicht "
                          "gelesen werden.")
        .arg(posting, record.dataDir);
}
} // namespace

RunVerdict FlagsOfRun(const ExportRunRecord &record)
{
    // A run with no invoices has nothing to flag; finishing it only gives its header-only files
    // their final names.
    if (record.invoices.isEmpty())
        return RunVerdict::Committed;
    KalmoraDatabase db;
    // A nonzero status from opening the invoice file means the flags cannot be read, and the
    // verdict is left open.
    if (db.OpenREA(record.dataDir) != 0)
        return RunVerdict::Unknown;
    // The flags of a run were committed together: one flagged invoice shows that they all were.
    for (const ExportRunRecord::Invoice &invoice : record.invoices) {
        // The read must succeed, the flag must be 2 or more, and the position must still hold the
        // same invoice number. An invoice that has since moved elsewhere therefore does not count
        // as flagged.
        if (db.GetDirectREA(invoice.position) == 0 && db.REA.record.Datev_KZ >= 2
            && TrimBlanksAndControls(AnsiToQString(FixedText(db.REA.record.RechnungNr))) == invoice.number)
            return RunVerdict::Committed;
    }
    return RunVerdict::NotCommitted;
}

QString FinishRun(const ExportRunRecord &record)
{
    // Both files are handled the same way: the posting file first, then the address file.
    for (const QString &finalName : {record.postingFile, record.addressFile}) {
        const QString temporary = ExportRunRecord::TemporaryName(finalName);
        // Renamed already by the run that was interrupted after it.
        if (!QFile::exists(temporary) && QFile::exists(finalName))
            continue;
        // A final file that exists beside its temporary one is not overwritten; the run stops with
        // an error. When neither file exists, the rename below fails and reports that.
        if (QFile::exists(finalName))
            return QStringLiteral("die Datei \"%1\" gibt es schon").arg(finalName);
        if (!QFile::rename(temporary, finalName))
            return QStringLiteral("\"%1\" kann nicht in \"%2\" umbenannt werden").arg(temporary, finalName);
    }
    // The folder is synced so that the renames last before the record that proves the run is
    // removed.
    if (!SyncDirectory(QFileInfo(record.postingFile).absolutePath()))
        return QStringLiteral("der Ordner \"%1\" kann nicht synchronisiert werden")
            .arg(QFileInfo(record.postingFile).absolutePath());
    // The record goes last. If removing it fails, the next start finds it again, and the skip
    // above makes the repeat harmless.
    if (!record.remove())
        return QStringLiteral("die Datei \"%1\" kann nicht gelöscht werden").arg(record.recordFile());
    return {};
}

void DiscardRun(const ExportRunRecord &record)
{
    // A temporary file that is already gone makes remove return false, which is ignored.
    for (const QString &finalName : {record.postingFile, record.addressFile})
        QFile::remove(ExportRunRecord::TemporaryName(finalName));
    // The deletions are made to last before the record disappears. If that fails, the next start
    // finds the record and discards the run again.
    SyncDirectory(QFileInfo(record.postingFile).absolutePath());
    record.remove();
}

QStringList RecoverExportRuns(const QString &exportDir, const QString &heldDataDir)
{
    QStringList lines;
    // FindAll lists the records sorted by name, so the protocol lines come in that order.
    for (const QString &file : ExportRunRecord::FindAll(exportDir)) {
        const std::optional<ExportRunRecord> record = ExportRunRecord::Read(file);
        // An unreadable record is reported and left, together with whatever temporary files belong
        // to it.
        if (!record) {
            lines << QStringLiteral("Die Datei \"%1\" ist kein lesbarer Exportlauf und bleibt liegen.").arg(file);
            continue;
        }
        // The caller already holds this folder's lock, so the run is recovered without taking the
        // lock again.
        if (!heldDataDir.isEmpty() && samePath(record->dataDir) == samePath(heldDataDir)) {
            lines << recoverOne(*record);
            continue;
        }
        // The lock is given back at the end of each pass. When tryLock fails, the run is skipped
        // and no protocol line is added for it.
        ExportLock lock(record->dataDir);
        if (lock.tryLock())
            lines << recoverOne(*record);
    }
    return lines;
}
