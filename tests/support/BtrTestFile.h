#pragma once
// Test access to data files through the call layer (BtrCall), so the same tests run against
// whichever back end the environment chooses.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "engine/BtrApi.h"

struct TestKeySegment {
    int position; // 1-based, as in a KeySpec
    int length;
    std::uint8_t type;
};

struct TestKey {
    std::vector<TestKeySegment> segments;
    bool duplicates = false;
    bool modifiable = true;
};

// FileSpec and KeySpecs as Create takes them.
QByteArray testFileSpec(int recordLength, const std::vector<TestKey> &keys, int pageSize = 4096);
std::int16_t createTestFile(const QString &path, int recordLength, const std::vector<TestKey> &keys);

// Begin, End or Abort Transaction (any operation that needs no open file).
std::int16_t testTransaction(std::uint16_t operation);

class TestBtrFile {
public:
    std::int16_t open(const QString &path, std::int8_t mode = 0);
    std::int16_t close();
    // data: in, the buffer (its size is the data length); out, the returned bytes.
    // key: passed as a 255-byte key buffer; out, the whole buffer as returned.
    std::int16_t call(std::uint16_t operation, QByteArray &data, QByteArray &key, std::int8_t keyNumber);
    // Reads with a record-sized buffer.
    std::int16_t get(
        std::uint16_t operation, QByteArray &record, QByteArray &key, std::int8_t keyNumber, int recordLength);
    std::int16_t getPosition(std::uint32_t &position);
    std::int16_t getDirect(std::uint32_t position, QByteArray &record, std::int8_t keyNumber, int recordLength);

    std::uint8_t positionBlock[Btr::PositionBlockSize] = {};
};
