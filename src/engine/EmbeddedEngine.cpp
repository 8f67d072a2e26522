#include "engine/EmbeddedEngine.h"

#include "engine/BtrApi.h"
#include "engine/EngineFile.h"

#include <QFileInfo>
#include <QString>
#include <QStringDecoder>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// What an open position block holds: a mark and the number of the open file in the table.
// Numbers are never reused, so a stale or copied block can never reach another file.
struct Handle {
    char magic[8];
    std::uint32_t id;
};
constexpr char HandleMagic[8] = {'B', 'L', 'X', 'E', 'N', 'G', '0', '1'};
static_assert(sizeof(Handle) <= Btr::PositionBlockSize);

struct EngineState {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, std::unique_ptr<Engine::EngineFile>> files;
    std::uint32_t nextId = 1;
    // One connection per data file (and access), shared by the blocks that have it open.
    std::map<QString, std::weak_ptr<Engine::EngineConnection>> connections;
    Engine::EngineTransaction transaction;
};

EngineState &engine()
{
    static EngineState state;
    return state;
}

std::uint32_t handleId(const void *positionBlock)
{
    if (positionBlock == nullptr)
        return 0;
    Handle handle;
    std::memcpy(&handle, positionBlock, sizeof handle);
    return std::memcmp(handle.magic, HandleMagic, sizeof HandleMagic) == 0 ? handle.id : 0;
}

// Windows-1252 bytes 80-9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The path in a key buffer ends at its zero byte. The program passes it in the ANSI code page
// (Windows-1252); text that is valid UTF-8 is taken as UTF-8.
QString pathFromKeyBuffer(const void *keyBuffer, std::uint8_t keyLength)
{
    if (keyBuffer == nullptr)
        return {};
    const auto *bytes = static_cast<const char *>(keyBuffer);
    const auto length = static_cast<qsizetype>(::strnlen(bytes, keyLength));
    const QByteArray raw(bytes, length);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString path = utf8.decode(raw);
    if (!utf8.hasError())
        return path;
    path.clear();
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        path += (byte >= 0x80 && byte < 0xA0) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return path;
}

bool isWritable(const QFileInfo &info)
{
    // A file without the owner's write permission is read-only for every user, as the
    // read-only attribute is on Windows.
    return info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
}

std::int16_t connect(
    EngineState &state, const QString &path, std::int8_t mode, std::shared_ptr<Engine::EngineConnection> &connection)
{
    if (mode > Btr::OpenNormal || mode < Btr::OpenExclusive)
        return Btr::StatusInvalidOperation;
    if (path.isEmpty())
        return Btr::StatusInvalidFileName;
    const QFileInfo info(path);
    if (!info.isFile())
        return Btr::StatusFileNotFound;
    const bool readOnly = mode == Btr::OpenReadOnly || !isWritable(info);
    std::erase_if(state.connections, [](const auto &entry) { return entry.second.expired(); });
    const QString name = info.canonicalFilePath() + (readOnly ? QStringLiteral("\n-2") : QString());
    std::weak_ptr<Engine::EngineConnection> &shared = state.connections[name];
    connection = shared.lock();
    if (connection)
        return Btr::StatusOk;
    std::unique_ptr<Engine::EngineConnection> opened;
    if (const std::int16_t status = Engine::EngineConnection::open(path, readOnly, opened)) {
        state.connections.erase(name);
        return status;
    }
    connection = std::move(opened);
    shared = connection;
    return Btr::StatusOk;
}

std::int16_t openFile(
    EngineState &state, void *positionBlock, const void *keyBuffer, std::uint8_t keyLength, std::int8_t mode)
{
    if (positionBlock == nullptr)
        return Btr::StatusFileNotOpen;
    // Opening again on a block that is still open first closes what it held.
    state.files.erase(handleId(positionBlock));
    std::shared_ptr<Engine::EngineConnection> connection;
    const std::int16_t status = connect(state, pathFromKeyBuffer(keyBuffer, keyLength), mode, connection);
    std::memset(positionBlock, 0, Btr::PositionBlockSize);
    if (status != Btr::StatusOk)
        return status;
    Handle handle;
    std::memcpy(handle.magic, HandleMagic, sizeof HandleMagic);
    handle.id = state.nextId++;
    state.files.emplace(handle.id, std::make_unique<Engine::EngineFile>(std::move(connection), state.transaction));
    std::memcpy(positionBlock, &handle, sizeof handle);
    return Btr::StatusOk;
}

std::int16_t version(void *dataBuffer, std::uint32_t &dataLength)
{
    constexpr std::uint32_t length = 3 * sizeof(Btr::VersionEntry);
    if (dataBuffer == nullptr || dataLength < length)
        return Btr::StatusDataBufferTooShort;
    Btr::VersionEntry entries[3] = {{Btr::EmbeddedVersion, Btr::EmbeddedRevision, Btr::EmbeddedPlatform}, {}, {}};
    std::memcpy(dataBuffer, entries, length);
    dataLength = length;
    return Btr::StatusOk;
}

// Begin Transaction: 19 (exclusive) or 1019 (concurrent), each with the optional biases for
// no write retries and a default read lock, which the engine accepts and ignores.
std::optional<Engine::EngineTransaction::Kind> beginTransactionKind(std::uint16_t operation)
{
    if (operation < Btr::OpBeginTransaction)
        return std::nullopt;
    std::uint16_t bias = operation - Btr::OpBeginTransaction;
    const bool concurrent = bias >= Btr::ConcurrentTransaction;
    if (concurrent)
        bias -= Btr::ConcurrentTransaction;
    if (bias >= Btr::NoWriteRetry)
        bias -= Btr::NoWriteRetry;
    if (bias % Btr::LockBiasStep != 0 || bias > Btr::MaxLockBias)
        return std::nullopt;
    return concurrent ? Engine::EngineTransaction::Kind::Concurrent : Engine::EngineTransaction::Kind::Exclusive;
}

} // namespace

std::int16_t EmbeddedBtrCall(std::uint16_t operation, void *positionBlock, void *dataBuffer, std::uint32_t *dataLength,
    void *keyBuffer, std::uint8_t keyLength, std::int8_t keyNumber, const void *clientId)
{
    (void)clientId; // one identity for all callers: the engine keeps no per-client state
    std::uint32_t noLength = 0;
    std::uint32_t &length = dataLength != nullptr ? *dataLength : noLength;
    EngineState &state = engine();
    const std::lock_guard lock(state.mutex);
    switch (operation) {
    case Btr::OpOpen: return openFile(state, positionBlock, keyBuffer, keyLength, keyNumber);
    case Btr::OpCreate:
        return Engine::EngineConnection::create(
            pathFromKeyBuffer(keyBuffer, keyLength), static_cast<const std::uint8_t *>(dataBuffer), length);
    case Btr::OpVersion: return version(dataBuffer, length);
    case Btr::OpEndTransaction: return state.transaction.end();
    case Btr::OpAbortTransaction: return state.transaction.abort();
    case Btr::OpStop:
        state.transaction.discard();
        state.files.clear();
        return Btr::StatusOk;
    default: break;
    }
    if (const auto kind = beginTransactionKind(operation))
        return state.transaction.begin(*kind);
    const auto found = state.files.find(handleId(positionBlock));
    if (found == state.files.end())
        return Btr::StatusFileNotOpen;
    if (operation == Btr::OpClose) {
        state.files.erase(found);
        std::memset(positionBlock, 0, Btr::PositionBlockSize);
        return Btr::StatusOk;
    }
    const Engine::Request request {operation, static_cast<std::uint8_t *>(dataBuffer), length,
        static_cast<std::uint8_t *>(keyBuffer), keyLength, keyNumber};
    return found->second->execute(request);
}
