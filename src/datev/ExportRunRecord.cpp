/*
 * Stores the data folder, the two file names, the state and the invoices of one run in a small
 * UTF-8 text file named after the posting file, and reads them back for recovery. write rebuilds
 * and replaces the whole file each time it is called, then syncs the folder. Read accepts only a
 * file with the expected first line and all the required entries. remove deletes the file and
 * syncs the folder, so the deletion lasts too.
 */
#include "datev/ExportRunRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/BelexaError.h"
#include "textfile/DirectorySync.h"

namespace {
// Read refuses any file whose first line is not exactly this.
const QByteArray Magic = "BELEXA-EXPORTLAUF 1";
const QString RecordSuffix = QStringLiteral(".lauf");

QByteArray stateText(ExportRunRecord::State state)
{
    // Read maps "kennzeichnen" to Flagging and any other value to Writing.
    return state == ExportRunRecord::State::Writing ? "schreiben" : "kennzeichnen";
}

// A value on one line of the record: line breaks of a hostile invoice number become blanks.
QByteArray lineValue(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // For example, "A\nB" is stored as "A B", so a value can never start a new key line.
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}
} // namespace

QString ExportRunRecord::RecordName(const QString &postingFile)
{
    // For example, ".../EXTF_DAT x.csv" gives ".../EXTF_DAT x.csv.lauf".
    return postingFile + RecordSuffix;
}

QString ExportRunRecord::TemporaryName(const QString &finalName)
{
    // For example, ".../EXTF_ADR x.csv" gives ".../EXTF_ADR x.csv.tmp".
    return finalName + QStringLiteral(".tmp");
}

QStringList ExportRunRecord::FindAll(const QString &exportDir)
{
    QStringList files;
    const QDir dir(exportDir);
    // Only files are listed, sorted by name.
    for (const QString &name : dir.entryList({QStringLiteral("*") + RecordSuffix}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

std::optional<ExportRunRecord> ExportRunRecord::Read(const QString &recordFile)
{
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The trailing newline gives an empty last piece, which has no '=' and is skipped like any
    // other line without one.
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != Magic)
        return std::nullopt;
    ExportRunRecord record;
    bool stateSeen = false;
    for (const QByteArray &line : lines.mid(1)) {
        // The split is at the first '=', so a value may itself contain '='.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "Daten") {
            record.dataDir = value;
        } else if (key == "Buchungsstapel") {
            record.postingFile = value;
        } else if (key == "Adressdatei") {
            record.addressFile = value;
        } else if (key == "Stand") {
            stateSeen = true;
            record.state = value == QLatin1String("kennzeichnen") ? State::Flagging : State::Writing;
        } else if (key == "Rechnung") {
            // An invoice line is a position, a tab and a number. A missing tab or a position that
            // is not a number rejects the whole record.
            const qsizetype tab = value.indexOf(u'\t');
            bool ok = false;
            const std::uint32_t position = value.left(tab).toUInt(&ok);
            if (tab < 0 || !ok)
                return std::nullopt;
            record.invoices.append({position, value.mid(tab + 1)});
        }
    }
    // A record is written whole or not at all; one without its names is not ours.
    if (!stateSeen || record.dataDir.isEmpty() || record.postingFile.isEmpty() || record.addressFile.isEmpty()
        || RecordName(record.postingFile) != recordFile)
        return std::nullopt;
    return record;
}

void ExportRunRecord::write() const
{
    QByteArray text = Magic + '\n';
    text += "Daten=" + lineValue(dataDir) + '\n';
    text += "Buchungsstapel=" + lineValue(postingFile) + '\n';
    text += "Adressdatei=" + lineValue(addressFile) + '\n';
    text += "Stand=" + stateText(state) + '\n';
    for (const Invoice &invoice : invoices)
        text += "Rechnung=" + QByteArray::number(invoice.position) + '\t' + lineValue(invoice.number) + '\n';
    // QSaveFile syncs the new file before it takes the name; the folder sync makes the name last.
    QSaveFile file(recordFile());
    // QSaveFile replaces the old record only on a successful commit; on any failure the previous
    // record stays as it was.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    // The BelexaError is caught in RunSteps::run, which discards the run.
    if (!written || !SyncDirectory(QFileInfo(recordFile()).absolutePath()))
        throw BelexaError(
            QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                .arg(recordFile(), written ? QStringLiteral("Ordner nicht synchronisiert") : file.errorString()));
}

bool ExportRunRecord::remove() const
{
    const QString file = recordFile();
    // A file that is already missing counts as removed. The folder is still synced so that an
    // earlier removal lasts.
    return (!QFile::exists(file) || QFile::remove(file)) && SyncDirectory(QFileInfo(file).absolutePath());
}
