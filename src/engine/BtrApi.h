#pragma once
// Btrieve's published calling convention, shared by the embedded engine, the call layer and
// the native stand-in library: operation codes, status codes and the file definition block
// used by Create and returned by Stat.
#include <cstdint>

namespace Btr {

enum Operation : std::uint16_t {
    OpOpen = 0,
    OpClose = 1,
    OpInsert = 2,
    OpUpdate = 3,
    OpDelete = 4,
    OpGetEqual = 5,
    OpGetNext = 6,
    OpGetPrevious = 7,
    OpGetGreater = 8,
    OpGetGreaterOrEqual = 9,
    OpGetLessThan = 10,
    OpGetLessOrEqual = 11,
    OpGetFirst = 12,
    OpGetLast = 13,
    OpCreate = 14,
    OpStat = 15,
    OpBeginTransaction = 19, // exclusive; + ConcurrentTransaction for a concurrent one
    OpEndTransaction = 20,
    OpAbortTransaction = 21,
    OpGetPosition = 22,
    OpGetDirect = 23,
    OpStop = 25,
    OpVersion = 26,
};

// Biases added to Begin Transaction's operation code: concurrent instead of exclusive, no
// retries of writes, and the default record lock of the transaction's reads (+100 … +400).
constexpr std::uint16_t ConcurrentTransaction = 1000;
constexpr std::uint16_t NoWriteRetry = 500;
constexpr std::uint16_t LockBiasStep = 100;
constexpr std::uint16_t MaxLockBias = 400;

enum Status : std::int16_t {
    StatusOk = 0,
    StatusInvalidOperation = 1,
    StatusIoError = 2,
    StatusFileNotOpen = 3,
    StatusKeyNotFound = 4,
    StatusDuplicateKey = 5,
    StatusInvalidKeyNumber = 6,
    StatusKeyNumberChanged = 7,
    StatusInvalidPositioning = 8,
    StatusEndOfFile = 9,
    StatusKeyNotModifiable = 10,
    StatusInvalidFileName = 11,
    StatusFileNotFound = 12,
    StatusDiskFull = 18,
    StatusEngineNotLoaded = 20,
    StatusKeyBufferTooShort = 21,
    StatusDataBufferTooShort = 22,
    StatusInvalidPageSize = 24,
    StatusInvalidKeyPosition = 27,
    StatusInvalidRecordLength = 28,
    StatusInvalidKeyLength = 29,
    StatusNotEngineFile = 30,
    StatusTransactionActive = 37,
    StatusNoTransaction = 39, // End or Abort Transaction without Begin Transaction
    StatusInvalidRecordAddress = 43,
    StatusAccessDenied = 46,
    StatusFileExists = 59,
    StatusRecordConflict = 80,
    StatusFileLocked = 85,
};

// Open modes, passed as the key number of an Open.
enum OpenMode : std::int8_t {
    OpenNormal = 0,
    OpenAccelerated = -1,
    OpenReadOnly = -2,
    OpenVerify = -3,
    OpenExclusive = -4,
};

// File flags of a FileSpec.
enum FileFlag : std::uint16_t {
    // Create numbers the keys by each key's manualKeyNumber instead of 0, 1, 2 ... in order.
    FileManualKeyNumbers = 0x0400,
};

// Key flags of a key segment definition.
enum KeyFlag : std::uint16_t {
    KeyDuplicates = 0x0001,
    KeyModifiable = 0x0002,
    KeyBinary = 0x0004, // without KeyExtendedType: unsigned binary, else string
    KeySegmented = 0x0010, // another segment of the same key follows
    KeyExtendedType = 0x0100,
};

// Extended key types used by the Kalmora files.
enum KeyType : std::uint8_t {
    TypeString = 0,
    TypeInteger = 1,
    TypeDate = 3,
    TypeLString = 10,
    TypeZString = 11,
    TypeUnsignedBinary = 14,
};

constexpr int PositionBlockSize = 128;
constexpr int KeyBufferLength = 255;

#pragma pack(push, 1)
// 16 bytes, little-endian, as Create takes it and Stat returns it.
struct FileSpec {
    std::uint16_t recordLength;
    std::uint16_t pageSize;
    std::uint16_t keyCount; // number of keys (not segments)
    std::uint32_t recordCount; // ignored by Create, filled by Stat
    std::uint16_t fileFlags;
    std::uint16_t reserved;
    std::uint16_t preallocation;
};
// 16 bytes per key segment, following the FileSpec; segments of one key carry KeySegmented
// except the last.
struct KeySpec {
    std::uint16_t position; // 1-based byte position in the record
    std::uint16_t length;
    std::uint16_t flags;
    std::uint32_t reserved;
    std::uint8_t extendedType;
    std::uint8_t nullValue;
    std::uint16_t reserved2;
    std::uint8_t manualKeyNumber;
    std::uint8_t acsNumber;
};
// One entry of the Version operation's 15-byte answer (three entries).
struct VersionEntry {
    std::int16_t version;
    std::int16_t revision;
    char platform;
};
#pragma pack(pop)
static_assert(sizeof(FileSpec) == 16);
static_assert(sizeof(KeySpec) == 16);
static_assert(sizeof(VersionEntry) == 5);

} // namespace Btr
