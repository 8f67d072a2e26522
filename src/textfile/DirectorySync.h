#pragma once
// Forcing a folder's entries (names created, renamed or removed in it) to disk, so a rename is
// as durable as the bytes of the file it names.
#include <QString>

// False when the folder cannot be opened or synced.
bool SyncDirectory(const QString &path);
