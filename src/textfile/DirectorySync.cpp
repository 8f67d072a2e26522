#include "textfile/DirectorySync.h"

#include <QFile>

#ifdef Q_OS_WIN
bool SyncDirectory(const QString &)
{
    // NTFS journals its directory changes; a folder handle cannot be flushed.
    return true;
}
#else
#include <fcntl.h>
#include <unistd.h>

bool SyncDirectory(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
#endif
