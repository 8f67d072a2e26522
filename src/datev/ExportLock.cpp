/*
 * Keeps one DATEV export at a time per data folder by holding a QLockFile named BELEXA_EXPORT.LCK
 * inside that folder for as long as the object lives. tryLock answers at once, and refusal turns
 * the lock's error into the German text shown to the user.
 */
#include "datev/ExportLock.h"

#include <QDir>

ExportLock::ExportLock(const QString &dataDir)
    : m_fileName(FileName(dataDir))
    , m_lock(m_fileName)
{
    // A run may take long; only a lock whose process is gone counts as stale.
    m_lock.setStaleLockTime(0);
}

QString ExportLock::FileName(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("BELEXA_EXPORT.LCK"));
}

bool ExportLock::tryLock()
{
    // A timeout of 0 makes the attempt return at once instead of waiting for the holder to finish.
    return m_lock.tryLock(0);
}

QString ExportLock::refusal() const
{
    // LockFailedError means a live holder exists; any other error means the file itself could not
    // be made, which gets the last message.
    if (m_lock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString program;
        // getLockInfo fails when the lock file cannot be read, so the message falls back to naming
        // the file.
        if (m_lock.getLockInfo(&pid, &host, &program))
            return QStringLiteral(
                "Ein anderer DATEV Export auf diesen Daten läuft gerade (%1, Prozess %2 auf %3). "
                "Bitte warten, bis er beendet ist, dann \"Rechnungen öffnen\" und erneut exportieren.")
                .arg(program.isEmpty() ? QStringLiteral("Programm unbekannt") : program)
                .arg(pid)
                .arg(host.isEmpty() ? QStringLiteral("unbekanntem Rechner") : host);
        return QStringLiteral("Ein anderer DATEV Export auf diesen Daten läuft gerade (Sperrdatei \"%1\").")
            .arg(QDir::toNativeSeparators(m_fileName));
    }
    return QStringLiteral("Die Sperrdatei \"%1\" kann nicht angelegt werden: ohne sie ist nicht sicher, dass kein "
                          "zweiter Export gleichzeitig läuft. Bitte Schreibrechte im Kalmora-Datenverzeichnis prüfen.")
        .arg(QDir::toNativeSeparators(m_fileName));
}
