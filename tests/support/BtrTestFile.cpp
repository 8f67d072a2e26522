/*
 * Builds and drives data files for tests by handing raw buffers to BtrCall. testFileSpec lays out
 * the Create buffer, and createTestFile and testTransaction make one-off calls with a position
 * block that lives only for that call. TestBtrFile keeps its own position block across open, reads
 * and close. Each path pads the key buffer to the full key length and makes a fresh client id per
 * call.
 */
#include "support/BtrTestFile.h"

#include "source/BtrCall.h"

#include <QFile>
#include <cstring>

QByteArray testFileSpec(int recordLength, const std::vector<TestKey> &keys, int pageSize)
{
    // The buffer is one FileSpec followed by one KeySpec per segment, key after key; keyCount
    // counts keys, not segments.
    Btr::FileSpec file {};
    file.recordLength = static_cast<std::uint16_t>(recordLength);
    file.pageSize = static_cast<std::uint16_t>(pageSize);
    file.keyCount = static_cast<std::uint16_t>(keys.size());
    QByteArray createBuffer(reinterpret_cast<const char *>(&file), sizeof file);
    for (const TestKey &key : keys) {
        for (std::size_t s = 0; s < key.segments.size(); ++s) {
            Btr::KeySpec segment {};
            segment.position = static_cast<std::uint16_t>(key.segments[s].position);
            segment.length = static_cast<std::uint16_t>(key.segments[s].length);
            // Every segment but a key's last carries KeySegmented, so a two-segment key has it on
            // the first segment and not on the second; duplicates and modifiable are repeated on
            // each segment.
            segment.flags = Btr::KeyExtendedType | (key.duplicates ? Btr::KeyDuplicates : 0)
                | (key.modifiable ? Btr::KeyModifiable : 0) | (s + 1 < key.segments.size() ? Btr::KeySegmented : 0);
            segment.extendedType = key.segments[s].type;
            createBuffer.append(reinterpret_cast<const char *>(&segment), sizeof segment);
        }
    }
    return createBuffer;
}

std::int16_t createTestFile(const QString &path, int recordLength, const std::vector<TestKey> &keys)
{
    QByteArray createBuffer = testFileSpec(recordLength, keys);
    QByteArray key = QFile::encodeName(path);
    // The path travels in the key buffer, zero-padded to the full key length.
    key.resize(Btr::KeyBufferLength, '\0');
    std::uint8_t positionBlock[Btr::PositionBlockSize] = {};
    auto length = static_cast<std::uint16_t>(createBuffer.size());
    TClientId clientId = MakeClientId();
    return BtrCall(Btr::OpCreate, positionBlock, createBuffer.data(), length, key.data(), -1, clientId);
}

std::int16_t testTransaction(std::uint16_t operation)
{
    std::uint8_t positionBlock[Btr::PositionBlockSize] = {};
    std::uint8_t key[Btr::KeyBufferLength] = {};
    std::uint8_t data = 0;
    std::uint16_t length = 0;
    TClientId clientId = MakeClientId();
    return BtrCall(operation, positionBlock, &data, length, key, 0, clientId);
}

std::int16_t TestBtrFile::open(const QString &path, std::int8_t mode)
{
    // Open gets a 255-byte zeroed data buffer, and mode travels in the key-number argument.
    QByteArray data(255, '\0');
    QByteArray key = QFile::encodeName(path);
    return call(Btr::OpOpen, data, key, mode);
}

std::int16_t TestBtrFile::close()
{
    QByteArray data;
    QByteArray key;
    return call(Btr::OpClose, data, key, 0);
}

std::int16_t TestBtrFile::call(std::uint16_t operation, QByteArray &data, QByteArray &key, std::int8_t keyNumber)
{
    // Pads or cuts the key to the full key buffer, so callers may pass an empty array.
    key.resize(Btr::KeyBufferLength, '\0');
    auto length = static_cast<std::uint16_t>(data.size());
    TClientId clientId = MakeClientId();
    // length goes in as the buffer size and comes back as the count of bytes returned, so data is
    // cut to it afterwards.
    const std::int16_t status = BtrCall(operation, positionBlock, data.data(), length, key.data(), keyNumber, clientId);
    data.truncate(length);
    return status;
}

std::int16_t TestBtrFile::get(
    std::uint16_t operation, QByteArray &record, QByteArray &key, std::int8_t keyNumber, int recordLength)
{
    // Any previous content of record is dropped; after the call it holds only the returned bytes.
    record = QByteArray(recordLength, '\0');
    return call(operation, record, key, keyNumber);
}

std::int16_t TestBtrFile::getPosition(std::uint32_t &position)
{
    QByteArray data(4, '\0');
    QByteArray key;
    const std::int16_t status = call(Btr::OpGetPosition, data, key, 0);
    // position is left untouched unless the call succeeds and exactly four bytes come back.
    if (status == Btr::StatusOk && data.size() == 4)
        std::memcpy(&position, data.constData(), 4);
    return status;
}

std::int16_t TestBtrFile::getDirect(std::uint32_t position, QByteArray &record, std::int8_t keyNumber, int recordLength)
{
    record = QByteArray(recordLength, '\0');
    // The position goes into the first four record bytes in host byte order; the call then fills
    // the buffer with the record.
    std::memcpy(record.data(), &position, 4);
    QByteArray key;
    return call(Btr::OpGetDirect, record, key, keyNumber);
}
