#include "engine/EngineFile.h"

#include "engine/BtrApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace Engine {

namespace {

constexpr int ApplicationId = 0x424C5845; // "BLXE": marks a data file of this engine
constexpr int FormatVersion = 1;
constexpr int BusyTimeoutMs = 5000;

std::int16_t statusFor(int result)
{
    switch (result & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Btr::StatusFileLocked;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Btr::StatusAccessDenied;
    case SQLITE_CONSTRAINT: return Btr::StatusDuplicateKey;
    case SQLITE_FULL: return Btr::StatusDiskFull;
    case SQLITE_NOTADB: return Btr::StatusNotEngineFile;
    case SQLITE_CANTOPEN: return Btr::StatusFileNotFound;
    default: return Btr::StatusIoError;
    }
}

QByteArray column(const KeyDefinition &key)
{
    return "k" + QByteArray::number(key.number);
}

QByteArray keyColumns(const FileDefinition &definition)
{
    QByteArray columns;
    for (const KeyDefinition &key : definition.keys)
        columns += ", " + column(key);
    return columns;
}

QByteArray lookupSql(const KeyDefinition &key, int lookup)
{
    const QByteArray c = column(key);
    const QByteArray select = "SELECT pos, data, " + c + " FROM records ";
    const QByteArray up = " ORDER BY " + c + ", pos LIMIT 1";
    const QByteArray down = " ORDER BY " + c + " DESC, pos DESC LIMIT 1";
    switch (lookup) {
    case 0: return select + "WHERE " + c + " = ?1 ORDER BY pos LIMIT 1";
    case 1: return select + "WHERE " + c + " > ?1" + up;
    case 2: return select + "WHERE " + c + " >= ?1" + up;
    case 3: return select + "WHERE " + c + " < ?1" + down;
    case 4: return select + "WHERE " + c + " <= ?1" + down;
    case 5: return select + up;
    case 6: return select + down;
    // (key, pos) > (?1, ?2) as two index seeks, so long runs of duplicates are not scanned.
    case 7:
        return "SELECT * FROM (" + select + "WHERE " + c + " = ?1 AND pos > ?2 ORDER BY pos LIMIT 1) UNION ALL "
            + "SELECT * FROM (" + select + "WHERE " + c + " > ?1" + up + ") LIMIT 1";
    default:
        return "SELECT * FROM (" + select + "WHERE " + c + " = ?1 AND pos < ?2 ORDER BY pos DESC LIMIT 1) "
            + "UNION ALL SELECT * FROM (" + select + "WHERE " + c + " < ?1" + down + ") LIMIT 1";
    }
}

int exec(sqlite3 *db, const QByteArray &sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

QByteArray schemaSql(const FileDefinition &definition)
{
    QByteArray sql = "PRAGMA application_id = " + QByteArray::number(ApplicationId) + ";"
        + "PRAGMA user_version = " + QByteArray::number(FormatVersion) + ";" + "PRAGMA page_size = 4096; BEGIN;"
        + "CREATE TABLE file_definition(record_length INTEGER NOT NULL, page_size INTEGER NOT NULL,"
        + " file_flags INTEGER NOT NULL);"
        + "CREATE TABLE key_segments(key_number INTEGER NOT NULL, segment INTEGER NOT NULL,"
        + " offset INTEGER NOT NULL, length INTEGER NOT NULL, type INTEGER NOT NULL, flags INTEGER NOT NULL,"
        + " PRIMARY KEY(key_number, segment));" + "INSERT INTO file_definition VALUES("
        + QByteArray::number(definition.recordLength) + ", " + QByteArray::number(definition.pageSize) + ", "
        + QByteArray::number(definition.fileFlags) + ");";
    QByteArray records = "CREATE TABLE records(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL";
    QByteArray indexes;
    for (const KeyDefinition &key : definition.keys) {
        for (std::size_t s = 0; s < key.segments.size(); ++s) {
            const KeySegment &segment = key.segments[s];
            sql += "INSERT INTO key_segments VALUES(" + QByteArray::number(key.number) + ", "
                + QByteArray::number(static_cast<int>(s)) + ", " + QByteArray::number(segment.offset) + ", "
                + QByteArray::number(segment.length) + ", " + QByteArray::number(segment.type) + ", "
                + QByteArray::number(segment.flags) + ");";
        }
        records += ", " + column(key) + " BLOB NOT NULL";
        const QByteArray number = QByteArray::number(key.number);
        if (key.duplicates)
            indexes += "CREATE INDEX key_" + number + " ON records(" + column(key) + ", pos);";
        else
            indexes += "CREATE UNIQUE INDEX key_" + number + " ON records(" + column(key) + ");";
    }
    return sql + records + ");" + indexes + "COMMIT; PRAGMA journal_mode = WAL;";
}

bool isWritable(const QFileInfo &info)
{
    // A file without the owner's write permission is read-only for every user, as the
    // read-only attribute is on Windows.
    return info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
}

} // namespace

EngineFile::~EngineFile()
{
    // The statements are finalised after this; close_v2 frees the connection once they are.
    sqlite3_close_v2(m_db);
}

std::int16_t EngineFile::create(const QString &path, const std::uint8_t *spec, std::uint32_t length)
{
    FileDefinition definition;
    if (const std::int16_t status = definition.parse(spec, length))
        return status;
    if (QFileInfo::exists(path))
        return Btr::StatusFileExists;
    // Built under a temporary name and renamed at the end: no half-built file ever carries the
    // data file's name, and a file created meanwhile by someone else is never replaced.
    static int counter = 0;
    const QString building
        = path + QStringLiteral(".creating-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    sqlite3 *db = nullptr;
    int result = sqlite3_open_v2(
        QFile::encodeName(building).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result == SQLITE_OK)
        result = exec(db, schemaSql(definition));
    sqlite3_close_v2(db);
    if (result != SQLITE_OK) {
        QFile::remove(building);
        return statusFor(result);
    }
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        return QFileInfo::exists(path) ? Btr::StatusFileExists : Btr::StatusIoError;
    }
    return Btr::StatusOk;
}

std::int16_t EngineFile::open(const QString &path, std::int8_t mode, std::unique_ptr<EngineFile> &file)
{
    if (mode > Btr::OpenNormal || mode < Btr::OpenExclusive)
        return Btr::StatusInvalidOperation;
    if (path.isEmpty())
        return Btr::StatusInvalidFileName;
    const QFileInfo info(path);
    if (!info.isFile())
        return Btr::StatusFileNotFound;
    std::unique_ptr<EngineFile> opened(new EngineFile);
    const int result = sqlite3_open_v2(
        QFile::encodeName(path).constData(), &opened->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK)
        return statusFor(result);
    sqlite3_extended_result_codes(opened->m_db, 1);
    sqlite3_busy_timeout(opened->m_db, BusyTimeoutMs);
    if (const std::int16_t status = opened->load(mode == Btr::OpenReadOnly || !isWritable(info)))
        return status;
    file = std::move(opened);
    return Btr::StatusOk;
}

// Reads the definition; anything that is not exactly this engine's layout is status 30.
// Nothing is written before the file is known to be the engine's.
std::int16_t EngineFile::load(bool readOnly)
{
    SqliteStatement probe;
    if (probe.prepare(m_db, "PRAGMA application_id") != SQLITE_OK || probe.step() != SQLITE_ROW
        || probe.columnInt(0) != ApplicationId)
        return Btr::StatusNotEngineFile;
    if (probe.prepare(m_db, "SELECT record_length, page_size, file_flags FROM file_definition") != SQLITE_OK
        || probe.step() != SQLITE_ROW)
        return Btr::StatusNotEngineFile;
    m_definition.recordLength = static_cast<int>(probe.columnInt(0));
    m_definition.pageSize = static_cast<int>(probe.columnInt(1));
    m_definition.fileFlags = static_cast<std::uint16_t>(probe.columnInt(2));
    if (probe.prepare(m_db,
            "SELECT key_number, segment, offset, length, type, flags FROM key_segments "
            "ORDER BY key_number, segment")
        != SQLITE_OK)
        return Btr::StatusNotEngineFile;
    int result;
    while ((result = probe.step()) == SQLITE_ROW) {
        const int number = static_cast<int>(probe.columnInt(0));
        if (m_definition.keys.empty() || m_definition.keys.back().number != number) {
            KeyDefinition key;
            key.number = number;
            m_definition.keys.push_back(key);
        }
        KeyDefinition &key = m_definition.keys.back();
        KeySegment segment {static_cast<int>(probe.columnInt(2)), static_cast<int>(probe.columnInt(3)),
            static_cast<std::uint8_t>(probe.columnInt(4)), static_cast<std::uint16_t>(probe.columnInt(5))};
        if (!isSupportedSegment(segment.type, segment.length) || segment.offset < 0
            || segment.offset + segment.length > m_definition.recordLength)
            return Btr::StatusNotEngineFile;
        if (key.segments.empty()) {
            key.duplicates = segment.flags & Btr::KeyDuplicates;
            key.modifiable = segment.flags & Btr::KeyModifiable;
        }
        key.segments.push_back(segment);
    }
    if (result != SQLITE_DONE || m_definition.recordLength < 1)
        return Btr::StatusNotEngineFile;
    probe.reset();

    m_readOnly = readOnly;
    // WAL is set when the file is created; NORMAL keeps every commit atomic and the file
    // consistent after a crash, and syncs at checkpoints.
    if (exec(m_db, readOnly ? "PRAGMA query_only = 1" : "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 10000") != SQLITE_OK)
        return Btr::StatusIoError;
    m_keyStatements.resize(m_definition.keys.size());
    m_encoded.resize(m_definition.keys.size());
    return prepareCommon();
}

std::int16_t EngineFile::prepareCommon()
{
    const QByteArray keys = keyColumns(m_definition);
    QByteArray placeholders;
    QByteArray assignments;
    for (std::size_t i = 0; i < m_definition.keys.size(); ++i) {
        placeholders += ", ?" + QByteArray::number(static_cast<int>(i) + 2);
        assignments += ", " + column(m_definition.keys[i]) + " = ?" + QByteArray::number(static_cast<int>(i) + 2);
    }
    const bool prepared = m_byPosition.prepare(m_db, "SELECT data" + keys + " FROM records WHERE pos = ?1") == SQLITE_OK
        && m_insert.prepare(m_db, "INSERT INTO records(data" + keys + ") VALUES(?1" + placeholders + ")") == SQLITE_OK
        && m_update.prepare(m_db,
               "UPDATE records SET data = ?1" + assignments + " WHERE pos = ?"
                   + QByteArray::number(static_cast<int>(m_definition.keys.size()) + 2))
            == SQLITE_OK
        && m_delete.prepare(m_db, "DELETE FROM records WHERE pos = ?1") == SQLITE_OK
        && m_count.prepare(m_db, "SELECT count(*) FROM records") == SQLITE_OK
        && m_begin.prepare(m_db, "BEGIN IMMEDIATE") == SQLITE_OK && m_commit.prepare(m_db, "COMMIT") == SQLITE_OK
        && m_rollback.prepare(m_db, "ROLLBACK") == SQLITE_OK;
    return prepared ? Btr::StatusOk : Btr::StatusNotEngineFile;
}

SqliteStatement *EngineFile::keyStatement(int keyIndex, Lookup lookup)
{
    std::unique_ptr<KeyStatements> &statements = m_keyStatements[keyIndex];
    if (!statements)
        statements = std::make_unique<KeyStatements>();
    SqliteStatement &statement = statements->lookup[lookup];
    if (!statement.isPrepared() && statement.prepare(m_db, lookupSql(m_definition.keys[keyIndex], lookup)) != SQLITE_OK)
        return nullptr;
    return &statement;
}

std::int16_t EngineFile::checkKey(const Request &request, int &keyIndex) const
{
    keyIndex = m_definition.keyIndex(request.keyNumber);
    if (keyIndex < 0)
        return Btr::StatusInvalidKeyNumber;
    if (request.keyBuffer == nullptr || request.keyLength < m_definition.keys[keyIndex].length())
        return Btr::StatusKeyBufferTooShort;
    return Btr::StatusOk;
}

std::int16_t EngineFile::execute(const Request &request)
{
    switch (request.operation) {
    case Btr::OpInsert: return insert(request);
    case Btr::OpUpdate: return update(request);
    case Btr::OpDelete: return remove();
    case Btr::OpGetEqual: return getByKey(request, Equal, Btr::StatusKeyNotFound);
    case Btr::OpGetGreater: return getByKey(request, Greater, Btr::StatusEndOfFile);
    case Btr::OpGetGreaterOrEqual: return getByKey(request, GreaterOrEqual, Btr::StatusEndOfFile);
    case Btr::OpGetLessThan: return getByKey(request, Less, Btr::StatusEndOfFile);
    case Btr::OpGetLessOrEqual: return getByKey(request, LessOrEqual, Btr::StatusEndOfFile);
    case Btr::OpGetFirst: return getEnd(request, First);
    case Btr::OpGetLast: return getEnd(request, Last);
    case Btr::OpGetNext: return getStep(request, true);
    case Btr::OpGetPrevious: return getStep(request, false);
    case Btr::OpGetDirect: return getDirect(request);
    case Btr::OpGetPosition: return getPosition(request);
    case Btr::OpStat: return stat(request);
    default: return Btr::StatusInvalidOperation;
    }
}

std::int16_t EngineFile::getByKey(const Request &request, Lookup lookup, std::int16_t notFound)
{
    int keyIndex;
    if (const std::int16_t status = checkKey(request, keyIndex))
        return status;
    SqliteStatement *statement = keyStatement(keyIndex, lookup);
    if (statement == nullptr)
        return Btr::StatusIoError;
    encodeKey(m_definition.keys[keyIndex], request.keyBuffer, m_search);
    statement->bindBlob(1, m_search);
    return fetch(*statement, keyIndex, request, notFound, Place::None);
}

std::int16_t EngineFile::getEnd(const Request &request, Lookup lookup)
{
    int keyIndex;
    if (const std::int16_t status = checkKey(request, keyIndex))
        return status;
    SqliteStatement *statement = keyStatement(keyIndex, lookup);
    if (statement == nullptr)
        return Btr::StatusIoError;
    return fetch(*statement, keyIndex, request, Btr::StatusEndOfFile, Place::None);
}

std::int16_t EngineFile::getStep(const Request &request, bool forward)
{
    int keyIndex;
    if (const std::int16_t status = checkKey(request, keyIndex))
        return status;
    if (m_place == Place::None)
        return Btr::StatusInvalidPositioning;
    if (keyIndex != m_cursorKey)
        return Btr::StatusKeyNumberChanged;
    const Place beyond = forward ? Place::PastEnd : Place::BeforeStart;
    if (m_place == beyond)
        return Btr::StatusEndOfFile;
    Lookup lookup = forward ? Next : Previous;
    if (m_place != Place::OnKey) // walking back from past the end, or forward from before the start
        lookup = forward ? First : Last;
    SqliteStatement *statement = keyStatement(keyIndex, lookup);
    if (statement == nullptr)
        return Btr::StatusIoError;
    if (lookup == Next || lookup == Previous) {
        statement->bindBlob(1, m_cursorValue);
        statement->bindInt(2, m_cursorPosition);
    }
    return fetch(*statement, keyIndex, request, Btr::StatusEndOfFile, beyond);
}

std::int16_t EngineFile::fetch(
    SqliteStatement &statement, int keyIndex, const Request &request, std::int16_t notFound, Place placeOnMiss)
{
    StatementScope scope(statement);
    const int result = statement.step();
    if (result == SQLITE_DONE) {
        m_place = placeOnMiss;
        m_hasRecord = false;
        return notFound;
    }
    if (result != SQLITE_ROW)
        return statusFor(result);
    const int size = statement.columnBytes(1);
    const int keySize = statement.columnBytes(2);
    if (size != m_definition.recordLength)
        return Btr::StatusIoError;
    m_record.resize(size);
    std::memcpy(m_record.data(), statement.columnBlob(1), size);
    m_cursorValue.resize(keySize);
    if (keySize > 0)
        std::memcpy(m_cursorValue.data(), statement.columnBlob(2), keySize);
    m_cursorPosition = statement.columnInt(0);
    m_cursorKey = keyIndex;
    m_place = Place::OnKey;
    m_hasRecord = true;
    return deliver(request, keyIndex);
}

// Hands the current record and its key value to the caller. A short data buffer gets what
// fits and status 22; the record still becomes current, as with Btrieve.
std::int16_t EngineFile::deliver(const Request &request, int keyIndex)
{
    const auto *record = reinterpret_cast<const std::uint8_t *>(m_record.constData());
    if (keyIndex >= 0)
        extractKey(m_definition.keys[keyIndex], record, request.keyBuffer);
    const std::uint32_t length = static_cast<std::uint32_t>(m_record.size());
    const std::uint32_t copied = request.data == nullptr ? 0 : std::min(length, request.dataLength);
    if (copied > 0)
        std::memcpy(request.data, record, copied);
    request.dataLength = copied;
    return copied < length ? Btr::StatusDataBufferTooShort : Btr::StatusOk;
}

std::int16_t EngineFile::getDirect(const Request &request)
{
    int keyIndex;
    if (const std::int16_t status = checkKey(request, keyIndex))
        return status;
    if (request.data == nullptr || request.dataLength < 4)
        return Btr::StatusDataBufferTooShort;
    std::uint32_t position;
    std::memcpy(&position, request.data, 4);
    StatementScope scope(m_byPosition);
    m_byPosition.bindInt(1, position);
    const int result = m_byPosition.step();
    if (result == SQLITE_DONE)
        return Btr::StatusInvalidRecordAddress;
    if (result != SQLITE_ROW)
        return statusFor(result);
    const int size = m_byPosition.columnBytes(0);
    const int keySize = m_byPosition.columnBytes(keyIndex + 1);
    if (size != m_definition.recordLength)
        return Btr::StatusIoError;
    m_record = QByteArray(static_cast<const char *>(m_byPosition.columnBlob(0)), size);
    m_cursorValue = QByteArray(static_cast<const char *>(m_byPosition.columnBlob(keyIndex + 1)), keySize);
    m_cursorPosition = position;
    m_cursorKey = keyIndex;
    m_place = Place::OnKey;
    m_hasRecord = true;
    return deliver(request, keyIndex);
}

std::int16_t EngineFile::getPosition(const Request &request)
{
    if (!m_hasRecord)
        return Btr::StatusInvalidPositioning;
    if (request.data == nullptr || request.dataLength < 4)
        return Btr::StatusDataBufferTooShort;
    const auto position = static_cast<std::uint32_t>(m_cursorPosition);
    std::memcpy(request.data, &position, 4);
    request.dataLength = 4;
    return Btr::StatusOk;
}

std::int16_t EngineFile::stat(const Request &request)
{
    const auto length = static_cast<std::uint32_t>(m_definition.statLength());
    if (request.data == nullptr || request.dataLength < length)
        return Btr::StatusDataBufferTooShort;
    StatementScope scope(m_count);
    const int result = m_count.step();
    if (result != SQLITE_ROW)
        return statusFor(result);
    m_definition.writeStat(request.data, static_cast<std::uint32_t>(m_count.columnInt(0)));
    request.dataLength = length;
    return Btr::StatusOk;
}

void EngineFile::encodeAllKeys(const std::uint8_t *record)
{
    std::uint8_t raw[256];
    for (std::size_t i = 0; i < m_definition.keys.size(); ++i) {
        extractKey(m_definition.keys[i], record, raw);
        encodeKey(m_definition.keys[i], raw, m_encoded[i]);
    }
}

std::int16_t EngineFile::run(SqliteStatement &statement)
{
    StatementScope scope(statement);
    const int result = statement.step();
    if (result == SQLITE_DONE || result == SQLITE_ROW)
        return Btr::StatusOk;
    return statusFor(result);
}

std::int16_t EngineFile::commit()
{
    const std::int16_t status = run(m_commit);
    if (status != Btr::StatusOk)
        run(m_rollback);
    return status;
}

std::int16_t EngineFile::insert(const Request &request)
{
    if (m_readOnly)
        return Btr::StatusAccessDenied;
    if (request.data == nullptr || request.dataLength != static_cast<std::uint32_t>(m_definition.recordLength))
        return Btr::StatusDataBufferTooShort;
    int keyIndex = -1;
    if (request.keyNumber != -1) {
        if (const std::int16_t status = checkKey(request, keyIndex))
            return status;
    }
    encodeAllKeys(request.data);
    {
        StatementScope scope(m_insert);
        m_insert.bindBlob(1, request.data, m_definition.recordLength);
        for (std::size_t i = 0; i < m_encoded.size(); ++i)
            m_insert.bindBlob(static_cast<int>(i) + 2, m_encoded[i]);
        const int result = m_insert.step();
        if (result != SQLITE_DONE)
            return statusFor(result);
    }
    if (keyIndex < 0)
        return Btr::StatusOk;
    m_record = QByteArray(reinterpret_cast<const char *>(request.data), m_definition.recordLength);
    m_cursorValue = m_encoded[keyIndex];
    m_cursorPosition = sqlite3_last_insert_rowid(m_db);
    m_cursorKey = keyIndex;
    m_place = Place::OnKey;
    m_hasRecord = true;
    extractKey(m_definition.keys[keyIndex], request.data, request.keyBuffer);
    return Btr::StatusOk;
}

// Inside a write transaction: the current record must still be as it was read (else 80), and
// with checkModifiable, the new keys (m_encoded) may change only modifiable keys (else 10).
std::int16_t EngineFile::checkUnchanged(bool checkModifiable)
{
    StatementScope scope(m_byPosition);
    m_byPosition.bindInt(1, m_cursorPosition);
    const int result = m_byPosition.step();
    if (result == SQLITE_DONE)
        return Btr::StatusRecordConflict;
    if (result != SQLITE_ROW)
        return statusFor(result);
    if (m_byPosition.columnBytes(0) != m_record.size()
        || std::memcmp(m_byPosition.columnBlob(0), m_record.constData(), m_record.size()) != 0)
        return Btr::StatusRecordConflict;
    if (!checkModifiable)
        return Btr::StatusOk;
    for (std::size_t i = 0; i < m_encoded.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        const QByteArray &now = m_encoded[i];
        if (!m_definition.keys[i].modifiable
            && (m_byPosition.columnBytes(column) != now.size()
                || std::memcmp(m_byPosition.columnBlob(column), now.constData(), now.size()) != 0))
            return Btr::StatusKeyNotModifiable;
    }
    return Btr::StatusOk;
}

std::int16_t EngineFile::update(const Request &request)
{
    if (m_readOnly)
        return Btr::StatusAccessDenied;
    if (!m_hasRecord)
        return Btr::StatusInvalidPositioning;
    if (request.data == nullptr || request.dataLength != static_cast<std::uint32_t>(m_definition.recordLength))
        return Btr::StatusDataBufferTooShort;
    // The key number only says which key value comes back; the cursor keeps its own key path.
    int keyIndex = -1;
    if (request.keyNumber != -1) {
        if (const std::int16_t status = checkKey(request, keyIndex))
            return status;
    }
    encodeAllKeys(request.data);
    if (const std::int16_t status = run(m_begin))
        return status;
    std::int16_t status = checkUnchanged(true);
    if (status == Btr::StatusOk) {
        StatementScope scope(m_update);
        m_update.bindBlob(1, request.data, m_definition.recordLength);
        for (std::size_t i = 0; i < m_encoded.size(); ++i)
            m_update.bindBlob(static_cast<int>(i) + 2, m_encoded[i]);
        m_update.bindInt(static_cast<int>(m_encoded.size()) + 2, m_cursorPosition);
        const int result = m_update.step();
        if (result != SQLITE_DONE)
            status = statusFor(result);
    }
    if (status != Btr::StatusOk) {
        run(m_rollback);
        return status;
    }
    if (const std::int16_t committed = commit())
        return committed;
    m_record = QByteArray(reinterpret_cast<const char *>(request.data), m_definition.recordLength);
    m_cursorValue = m_encoded[m_cursorKey];
    if (keyIndex >= 0)
        extractKey(m_definition.keys[keyIndex], request.data, request.keyBuffer);
    return Btr::StatusOk;
}

std::int16_t EngineFile::remove()
{
    if (m_readOnly)
        return Btr::StatusAccessDenied;
    if (!m_hasRecord)
        return Btr::StatusInvalidPositioning;
    if (const std::int16_t status = run(m_begin))
        return status;
    std::int16_t status = checkUnchanged(false);
    if (status == Btr::StatusOk) {
        m_delete.bindInt(1, m_cursorPosition);
        status = run(m_delete);
    }
    if (status != Btr::StatusOk) {
        run(m_rollback);
        return status;
    }
    if (const std::int16_t committed = commit())
        return committed;
    // Get Next and Get Previous go on from where the deleted record stood.
    m_hasRecord = false;
    return Btr::StatusOk;
}

} // namespace Engine
