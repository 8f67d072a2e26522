// A data file that is not what the engine wrote (a damaged disk, a copy cut short, a file edited
// with an SQLite tool): opened, read by every key in both directions, and its first record
// written back as the flag write-back does.
#include <QFile>
#include <array>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "engine/BtrApi.h"
#include "engine/EmbeddedEngine.h"

namespace {

constexpr std::uint32_t BufferSize = 0x10000;

struct OpenFile {
    std::array<char, Btr::PositionBlockSize> block {};
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(BufferSize);
    std::array<std::uint8_t, Btr::KeyBufferLength> key {};
    std::uint32_t length = 0;

    std::int16_t call(std::uint16_t operation, int keyNumber, std::uint32_t dataLength = BufferSize)
    {
        length = dataLength;
        return EmbeddedBtrCall(operation, block.data(), data.data(), &length, key.data(), std::uint8_t(key.size()),
            std::int8_t(keyNumber), nullptr);
    }
};

void removeFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The key numbers the file declares, from its Stat answer.
std::vector<int> keyNumbers(OpenFile &file)
{
    std::vector<int> numbers;
    if (file.call(Btr::OpStat, 0) != Btr::StatusOk || file.length < sizeof(Btr::FileSpec))
        return numbers;
    Btr::FileSpec definition;
    std::memcpy(&definition, file.data.data(), sizeof definition);
    const std::uint32_t segments = (file.length - sizeof definition) / sizeof(Btr::KeySpec);
    for (std::uint32_t s = 0; s < segments; ++s) {
        Btr::KeySpec key;
        std::memcpy(&key, file.data.data() + sizeof definition + s * sizeof key, sizeof key);
        if (numbers.empty() || numbers.back() != key.manualKeyNumber)
            numbers.push_back(key.manualKeyNumber);
    }
    return numbers;
}

void walk(OpenFile &file, int keyNumber)
{
    file.key.fill(0);
    for (std::int16_t s = file.call(Btr::OpGetFirst, keyNumber); s == Btr::StatusOk;
         s = file.call(Btr::OpGetNext, keyNumber)) { }
    for (std::int16_t s = file.call(Btr::OpGetLast, keyNumber); s == Btr::StatusOk;
         s = file.call(Btr::OpGetPrevious, keyNumber)) { }
    file.key.fill(0);
    file.call(Btr::OpGetGreaterOrEqual, keyNumber);
    file.call(Btr::OpGetEqual, keyNumber);
}

// Reads the first record by key and by position and writes it back changed, then inserts it anew.
void writeBack(OpenFile &file, int keyNumber)
{
    if (file.call(Btr::OpGetFirst, keyNumber) != Btr::StatusOk)
        return;
    const std::uint32_t recordLength = file.length;
    if (file.call(Btr::OpGetPosition, keyNumber) != Btr::StatusOk
        || file.call(Btr::OpGetDirect, keyNumber) != Btr::StatusOk)
        return;
    if (recordLength > 0)
        file.data[recordLength - 1] ^= 0x02;
    file.call(Btr::OpUpdate, keyNumber, recordLength);
    file.call(Btr::OpInsert, keyNumber, recordLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzzScratchDir().filePath(QStringLiteral("KL_REA_1.DAT"));
    removeFiles(path);
    writeFuzzInput(QStringLiteral("KL_REA_1.DAT"), data, size);
    OpenFile file;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(file.key.size()))
        std::abort();
    std::memcpy(file.key.data(), name.constData(), size_t(name.size()));
    if (file.call(Btr::OpOpen, Btr::OpenNormal, 0) != Btr::StatusOk)
        return 0;
    const std::vector<int> keys = keyNumbers(file);
    for (const int keyNumber : keys)
        walk(file, keyNumber);
    if (!keys.empty())
        writeBack(file, keys.front());
    file.call(Btr::OpClose, 0);
    removeFiles(path);
    return 0;
}
