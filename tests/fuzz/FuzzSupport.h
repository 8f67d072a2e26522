#pragma once
// Shared by the fuzz targets: a scratch folder that lives as long as the fuzzing process, and
// writing an input there as a file, since the code under test reads files, not buffers.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline const QDir &fuzzScratchDir()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    static const QDir path(dir.path());
    return path;
}

inline QString writeFuzzInput(const QString &fileName, const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzScratchDir().filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}
