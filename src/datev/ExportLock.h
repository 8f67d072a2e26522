#pragma once
// One export at a time per Kalmora data folder, across processes and machines sharing the
// folder: a lock file in the data folder, held for the whole run. A lock left by a process that
// is gone is taken over.
#include <QLockFile>
#include <QString>

class ExportLock {
public:
    explicit ExportLock(const QString &dataDir);
    // False when another run holds the lock or the lock file cannot be made; see refusal().
    bool tryLock();
    // The German message for the failed tryLock(): who holds the lock, or why it cannot be made.
    QString refusal() const;

    static QString FileName(const QString &dataDir);

private:
    QString m_fileName;
    QLockFile m_lock;
};
