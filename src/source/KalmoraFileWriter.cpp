/*
 * Builds a new set of the four files in a locked temporary work folder beside the target and moves
 * them into the target only on commit. The constructor checks the target, removes abandoned work
 * folders, then creates and opens the four files. Each insert goes through insertRecord, which
 * opens and ends engine transactions of BatchRecords records. commit ends the last transaction,
 * closes the files, checks that only the four files and the lock remain, and renames them into the
 * target, removing the ones already moved if a rename fails. Without commit, the destructor aborts
 * and closes, and QTemporaryDir deletes the work folder with its files.
 */
#include "source/KalmoraFileWriter.h"

#include "app/BelexaError.h"
#include "source/BtrCall.h"
#include "source/KalmoraRecords.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace {

// Records per transaction: large enough that commits cost nothing, small enough that the
// write-ahead log is folded back into the files now and then.
constexpr int BatchRecords = 10000;

// Index into m_positionBlocks and m_open; relies on the enumerators REA to ADR having the values 0
// to 3.
int indexOf(KalmoraFile file)
{
    return int(file);
}

QString fileName(KalmoraFile file)
{
    return QString::fromLatin1(KalmoraFileDefinition(file).fileName);
}

void removeAbandonedWorkFolders(const QString &parent);

// Returns the cleaned absolute target. The target folder itself is not made here, only its parent,
// which is where the work folder goes.
QString checkedTarget(const QString &targetDir)
{
    const QFileInfo info(targetDir);
    const QString target = QDir::cleanPath(info.absoluteFilePath());
    if (info.exists() && !info.isDir())
        throw BelexaError(QStringLiteral("%1 ist kein Ordner.").arg(QDir::toNativeSeparators(target)));
    for (KalmoraFile file : AllKalmoraFiles) {
        const QString path = QDir(target).filePath(fileName(file));
        // Refuses if even one of the four files is present, so an existing set is never mixed with
        // a new one.
        if (QFileInfo::exists(path)) {
            throw BelexaError(QStringLiteral("Die Datei %1 existiert bereits; vorhandene Kalmora-Dateien werden "
                                             "nicht überschrieben.")
                                  .arg(QDir::toNativeSeparators(path)));
        }
    }
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        throw BelexaError(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(parent)));
    // Runs before this run makes its own work folder, so the sweep never meets it.
    removeAbandonedWorkFolders(parent);
    return target;
}

// Shared by the sweep and the constructor: the sweep finds work folders by this prefix and their
// locks by this name.
const QString WorkPrefix = QStringLiteral(".belexa-neu-");
const QString WorkLockName = QStringLiteral(".belexa-sperre");

// A work folder whose lock nobody holds belongs to a run that was killed: its half-built files
// are of no use to anyone. A folder without lock file is spared for a minute, as a run that has
// just made it may not have locked it yet.
void removeAbandonedWorkFolders(const QString &parent)
{
    const QDir dir(parent);
    const QFileInfoList folders
        = dir.entryInfoList({WorkPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        const QString lockPath = QDir(folder.filePath()).filePath(WorkLockName);
        if (!QFileInfo::exists(lockPath) && folder.lastModified().secsTo(QDateTime::currentDateTime()) < 60)
            continue;
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0); // stale only when its process is gone
        // tryLock succeeds when no lock file exists or its owner process is gone; a held lock
        // means a live run, whose folder is left alone.
        if (!lock.tryLock(0))
            continue;
        lock.unlock();
        QDir(folder.filePath()).removeRecursively();
    }
}

} // namespace

// m_target is declared before m_work, so it is already set when m_work's path is built from it.
// QTemporaryDir replaces XXXXXX with a unique suffix, giving a folder in the target's parent.
KalmoraFileWriter::KalmoraFileWriter(const QString &targetDir)
    : m_target(checkedTarget(targetDir))
    , m_work(QFileInfo(m_target).absolutePath() + u'/' + WorkPrefix + QStringLiteral("XXXXXX"))
{
    if (m_work.isValid()) {
        m_workLock = std::make_unique<QLockFile>(QDir(m_work.path()).filePath(WorkLockName));
        m_workLock->setStaleLockTime(0);
    }
    // The check short-circuits, so m_workLock is never dereferenced when the folder could not be
    // made.
    if (!m_work.isValid() || !m_workLock->tryLock(0)) {
        throw BelexaError(QStringLiteral("Im Ordner %1 kann kein Arbeitsordner angelegt werden: %2")
                              .arg(QDir::toNativeSeparators(QFileInfo(m_target).absolutePath()), m_work.errorString()));
    }
    // Throws on failure; since the constructor then does not complete, no destructor runs, but
    // m_work still removes the folder with whatever files were created.
    CreateKalmoraFiles(m_work.path());
    for (KalmoraFile file : AllKalmoraFiles) {
        std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
        // The path was already accepted while the files were created, so value() is not expected
        // to throw here; if it did, it would throw std::bad_optional_access rather than
        // BelexaError.
        const QByteArray path = KalmoraPathKey(m_work.path(), file).value();
        std::memcpy(keyBuffer, path.constData(), std::size_t(path.size()));
        std::uint8_t ownerName[255] {};
        std::uint16_t length = sizeof(ownerName);
        TClientId client = MakeClientId();
        const std::int16_t status
            = BtrCall(Btr::OpOpen, m_positionBlocks[indexOf(file)], ownerName, length, keyBuffer, 0, client);
        if (status != Btr::StatusOk) {
            // The destructor does not run when the constructor throws, so files opened so far must
            // be closed here.
            closeAll();
            throw BelexaError(QStringLiteral("Die neue Datei %1 kann nicht geöffnet werden (Btrieve-Status %2).")
                                  .arg(fileName(file))
                                  .arg(status));
        }
        m_open[indexOf(file)] = true;
    }
}

// Begin, End or Abort Transaction; the engine's transaction covers all four files.
std::int16_t KalmoraFileWriter::transaction(std::uint16_t operation)
{
    std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
    std::uint8_t data = 0;
    std::uint16_t length = 0;
    TClientId client = MakeClientId();
    // Uses REA's position block for the whole transaction.
    const std::int16_t status = BtrCall(operation, m_positionBlocks[0], &data, length, keyBuffer, 0, client);
    // A failed call leaves m_inTransaction as it was; only a successful Begin sets it and a
    // successful End or Abort clears it.
    if (status == Btr::StatusOk)
        m_inTransaction = operation == Btr::OpBeginTransaction;
    return status;
}

KalmoraFileWriter::~KalmoraFileWriter()
{
    // Aborts any open transaction and closes the files; the work folder then goes with m_work.
    closeAll();
}

std::int16_t KalmoraFileWriter::insert(const TReaRecord &record)
{
    return insertRecord(KalmoraFile::REA, &record);
}

std::int16_t KalmoraFileWriter::insert(const TJouRecord &record)
{
    return insertRecord(KalmoraFile::JOU, &record);
}

std::int16_t KalmoraFileWriter::insert(const TFktRecord &record)
{
    return insertRecord(KalmoraFile::FKT, &record);
}

std::int16_t KalmoraFileWriter::insert(const TAdrRecord &record)
{
    return insertRecord(KalmoraFile::ADR, &record);
}

// Example: inserts 1 to 10000 run in one transaction; at insert 10001 the count is 10000, so End
// commits, the count resets, Begin opens a new transaction, and the count becomes 1. Failed
// inserts, such as duplicates, are counted too. If End or Begin fails, the record is not inserted
// and that status is returned.
std::int16_t KalmoraFileWriter::insertRecord(KalmoraFile file, const void *record)
{
    if (m_batchRecords == BatchRecords) {
        if (const std::int16_t status = transaction(Btr::OpEndTransaction))
            return status;
        m_batchRecords = 0;
    }
    if (!m_inTransaction) {
        if (const std::int16_t status = transaction(Btr::OpBeginTransaction))
            return status;
    }
    ++m_batchRecords;
    const std::uint16_t recordLength = KalmoraFileDefinition(file).recordLength;
    // Insert takes a writable buffer; the caller's record stays untouched.
    std::uint8_t data[sizeof(TFktRecord)];
    // Copies only this file's record length; the buffer is sized for TFktRecord.
    std::memcpy(data, record, recordLength);
    std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
    std::uint16_t length = recordLength;
    TClientId client = MakeClientId();
    return BtrCall(Btr::OpInsert, m_positionBlocks[indexOf(file)], data, length, keyBuffer, 0, client);
}

// Statuses of Abort and Close are not checked; each file is marked closed whatever Close returned.
void KalmoraFileWriter::closeAll()
{
    // Unfinished work is rolled back: the files in the work folder are thrown away anyway.
    if (m_inTransaction)
        transaction(Btr::OpAbortTransaction);
    for (KalmoraFile file : AllKalmoraFiles) {
        if (!m_open[indexOf(file)])
            continue;
        std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
        std::uint8_t data = 0;
        std::uint16_t length = 0;
        TClientId client = MakeClientId();
        BtrCall(Btr::OpClose, m_positionBlocks[indexOf(file)], &data, length, keyBuffer, 0, client);
        m_open[indexOf(file)] = false;
    }
}

void KalmoraFileWriter::commit()
{
    if (m_inTransaction) {
        // After a failed End, m_inTransaction stays set, so the destructor still aborts.
        if (const std::int16_t status = transaction(Btr::OpEndTransaction)) {
            throw BelexaError(QStringLiteral("Die neuen Kalmora-Dateien in %1 können nicht gespeichert werden "
                                             "(Btrieve-Status %2).")
                                  .arg(QDir::toNativeSeparators(m_work.path()))
                                  .arg(status));
        }
    }
    closeAll();
    const QDir work(m_work.path());
    // The lock file is not counted, so exactly the four data files must remain; any other file in
    // the folder makes the commit fail before anything is moved.
    QStringList leftovers = work.entryList(QDir::Files | QDir::Hidden);
    leftovers.removeAll(WorkLockName);
    if (leftovers.size() != qsizetype(std::size(AllKalmoraFiles))) {
        throw BelexaError(QStringLiteral("Die neuen Kalmora-Dateien in %1 wurden nicht vollständig geschlossen.")
                              .arg(QDir::toNativeSeparators(work.path())));
    }
    // Noted before mkpath so that a failed move removes the target only when this call made it;
    // rmdir also leaves a folder that is not empty.
    const bool created = !QFileInfo::exists(m_target);
    if (!QDir().mkpath(m_target))
        throw BelexaError(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(m_target)));
    QStringList moved;
    for (KalmoraFile file : AllKalmoraFiles) {
        const QString destination = QDir(m_target).filePath(fileName(file));
        // QFile::rename does not overwrite an existing file, so a Kalmora file that appeared in
        // the target after the constructor's check makes the commit fail instead of being
        // replaced.
        if (!QFile::rename(work.filePath(fileName(file)), destination)) {
            for (const QString &path : std::as_const(moved))
                QFile::remove(path);
            if (created)
                QDir().rmdir(m_target);
            throw BelexaError(
                QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(destination)));
        }
        // Remembered so a later failed rename can take back the files already moved.
        moved << destination;
    }
}
