/*
 * Carries out the engine requests on the four files of KalmoraDatabase. Requests go through call,
 * which hands the file's position block and data length to the engine and stores the status with
 * remember; reads go through read, which zeroes the record first. loadKey copies a key into the
 * file's own key buffer. REA keeps its key number and key buffer from GetGreaterEqualREA for
 * GetNextREA, GetPositionREA, GetDirectREA and UpdateREA, so these work from the position a read
 * on REA left. Close and the transaction requests do not store their statuses.
 */
#include "source/KalmoraFiles.h"

#include "source/BtrCall.h"
#include "source/KalmoraFileDefs.h"

#include <cstring>

namespace {

// Data lengths handed to Open and Stat; each buffer is allocated at exactly that size. ADR alone
// opens with the longer buffer.
constexpr std::uint16_t OpenBufferLength = 255;
constexpr std::uint16_t OpenAdrBufferLength = 2001;
constexpr std::uint16_t StatBufferLength = 1921;

std::int16_t remember(std::int16_t status)
{
    LastBtrStatus() = status;
    return status;
}

// The length goes through file.dataLength, so the file holds the length of its latest request.
template <typename Record>
std::int16_t call(TBtrFile<Record> &file, std::uint16_t operation, void *data, std::uint16_t length, void *keyBuffer,
    std::int8_t keyNumber)
{
    TClientId client = MakeClientId();
    file.dataLength = length;
    return remember(BtrCall(operation, file.positionBlock, data, file.dataLength, keyBuffer, keyNumber, client));
}

// Reads into the file's zeroed record buffer.
template <typename Record>
std::int16_t read(TBtrFile<Record> &file, std::uint16_t operation, void *keyBuffer, std::int8_t keyNumber)
{
    file.record = Record {};
    // Always asks for the full record size.
    return call(file, operation, &file.record, sizeof(Record), keyBuffer, keyNumber);
}

// The key buffers are announced to the engine with 255 bytes, so every key travels in a buffer
// of that size: the key first, zero bytes after it.
template <typename Record> std::uint8_t *loadKey(TBtrFile<Record> &file, const void *key, std::size_t length)
{
    // Zeroing first keeps bytes of a longer earlier key out of this one; length must not exceed
    // the key buffer.
    std::memset(file.keyBuffer, 0, sizeof(file.keyBuffer));
    std::memcpy(file.keyBuffer, key, length);
    return file.keyBuffer;
}

template <typename Record>
std::int16_t open(TBtrFile<Record> &file, const QString &dataDir, KalmoraFile which, std::uint16_t bufferLength)
{
    std::memset(file.keyBuffer, 0, sizeof(file.keyBuffer));
    const auto path = KalmoraPathKey(dataDir, which);
    if (!path)
        return remember(Btr::StatusInvalidFileName);
    std::memcpy(file.keyBuffer, path->constData(), std::size_t(path->size()));
    // A zero-filled buffer of bufferLength bytes serves as Open's data buffer.
    QByteArray ownerName(bufferLength, '\0');
    const std::int16_t status = call(file, Btr::OpOpen, ownerName.data(), bufferLength, file.keyBuffer, 0);
    // The key number resets to 0 even when Open fails; open reflects only this call's status.
    file.keyNumber = 0;
    file.open = status == Btr::StatusOk;
    return status;
}

template <typename Record> void close(TBtrFile<Record> &file)
{
    // Files never opened or already closed are skipped, so closing twice is harmless.
    if (!file.open)
        return;
    // Uses a local key buffer, so the file's key buffer is left as the last request set it; the
    // status is not stored.
    std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
    std::uint8_t data = 0;
    std::uint16_t length = 0;
    TClientId client = MakeClientId();
    BtrCall(Btr::OpClose, file.positionBlock, &data, length, keyBuffer, 0, client);
    file.open = false;
}

// Begin and End need no open file; their statuses are the bracket's own, not the load's.
std::int16_t transactionCall(std::uint16_t operation)
{
    // A zeroed local position block: no file's block is tied to the transaction.
    std::uint8_t positionBlock[Btr::PositionBlockSize] {};
    std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
    std::uint8_t data = 0;
    std::uint16_t length = 0;
    TClientId client = MakeClientId();
    return BtrCall(operation, positionBlock, &data, length, keyBuffer, 0, client);
}

} // namespace

TReadTransaction::TReadTransaction()
    : m_began(transactionCall(Btr::OpBeginTransaction + Btr::ConcurrentTransaction) == Btr::StatusOk)
{
}

TReadTransaction::~TReadTransaction()
{
    if (m_began)
        transactionCall(Btr::OpEndTransaction);
}

KalmoraDatabase::~KalmoraDatabase()
{
    CloseAll();
}

std::int16_t KalmoraDatabase::OpenREA(const QString &dataDir)
{
    return open(REA, dataDir, KalmoraFile::REA, OpenBufferLength);
}

std::int16_t KalmoraDatabase::OpenJOU(const QString &dataDir)
{
    return open(JOU, dataDir, KalmoraFile::JOU, OpenBufferLength);
}

std::int16_t KalmoraDatabase::OpenFKT(const QString &dataDir)
{
    return open(FKT, dataDir, KalmoraFile::FKT, OpenBufferLength);
}

std::int16_t KalmoraDatabase::OpenADR(const QString &dataDir)
{
    return open(ADR, dataDir, KalmoraFile::ADR, OpenAdrBufferLength);
}

TBtrStat KalmoraDatabase::StatusRea()
{
    // The buffer starts zeroed, so fields the engine does not write read as 0.
    QByteArray buffer(StatBufferLength, '\0');
    std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
    TBtrStat stat;
    stat.status = call(REA, Btr::OpStat, buffer.data(), StatBufferLength, keyBuffer, 0);
    Btr::FileSpec fileSpec;
    std::memcpy(&fileSpec, buffer.constData(), sizeof(fileSpec));
    stat.recordLength = fileSpec.recordLength;
    stat.pageSize = fileSpec.pageSize;
    stat.indexCount = fileSpec.keyCount;
    stat.recordCount = fileSpec.recordCount;
    stat.fileFlags = fileSpec.fileFlags;
    return stat;
}

std::int16_t KalmoraDatabase::GetEqualADR(char type, QByteArrayView account)
{
    const TAdrKey key = MakeAdrKey(type, account);
    // Key number 0 is ADR's only key, the Typ/Konto pair.
    return read(ADR, Btr::OpGetEqual, loadKey(ADR, key.data(), key.size()), 0);
}

std::int16_t KalmoraDatabase::GetEqualJOU(std::int8_t keyNumber, const TJouKey &key)
{
    return read(JOU, Btr::OpGetEqual, loadKey(JOU, key.data(), key.size()), keyNumber);
}

std::int16_t KalmoraDatabase::GetEqualFKT(std::int8_t keyNumber, const TFktKey &key)
{
    return read(FKT, Btr::OpGetEqual, loadKey(FKT, key.data(), key.size()), keyNumber);
}

std::int16_t KalmoraDatabase::GetGreaterEqualREA(std::int8_t keyNumber, const TBtrDate &key)
{
    REA.keyNumber = keyNumber;
    // Stores the key number for the following GetNext, GetPosition and GetDirect calls on REA.
    return read(REA, Btr::OpGetGreaterOrEqual, loadKey(REA, &key, sizeof(key)), keyNumber);
}

std::int16_t KalmoraDatabase::GetNextREA(const TBtrDate &key)
{
    // The engine positions by the position block; what it returns in this buffer is not used.
    std::uint8_t keyCopy[Btr::KeyBufferLength] {};
    std::memcpy(keyCopy, &key, sizeof(key));
    // REA.keyBuffer is left as GetGreaterEqualREA loaded it.
    return read(REA, Btr::OpGetNext, keyCopy, REA.keyNumber);
}

std::int16_t KalmoraDatabase::GetPositionREA(std::uint32_t &position)
{
    std::uint8_t buffer[4] {};
    const std::int16_t status = call(REA, Btr::OpGetPosition, buffer, sizeof(buffer), REA.keyBuffer, REA.keyNumber);
    // The buffer starts zeroed; its four bytes are copied in host byte order.
    std::memcpy(&position, buffer, sizeof(position));
    return status;
}

std::int16_t KalmoraDatabase::GetDirectREA(std::uint32_t position)
{
    std::memset(REA.keyBuffer, 0, sizeof(REA.keyBuffer));
    REA.record = TReaRecord {};
    // GetDirect takes the position in the first four bytes of the data buffer; the engine returns
    // the record in that buffer.
    std::memcpy(&REA.record, &position, sizeof(position));
    return call(REA, Btr::OpGetDirect, &REA.record, sizeof(TReaRecord), REA.keyBuffer, REA.keyNumber);
}

std::int16_t KalmoraDatabase::UpdateREA()
{
    // Writes REA.record back to the record the last read on REA positioned to.
    return call(REA, Btr::OpUpdate, &REA.record, sizeof(TReaRecord), REA.keyBuffer, 0);
}

void KalmoraDatabase::CloseAll()
{
    // Each close skips a file that is not open, so CloseAll can run before opening again and in
    // the destructor.
    close(REA);
    close(JOU);
    close(FKT);
    close(ADR);
}
