#include "engine/EngineConnection.h"

#include "engine/BtrApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace Engine {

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

namespace {

constexpr int ApplicationId = 0x424C5845; // "BLXE": marks a data file of this engine
constexpr int FormatVersion = 1;
constexpr int BusyTimeoutMs = 5000;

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

// Results that come from the folder or the disk rather than from the file's content.
bool folderProblem(int result)
{
    const int primary = result & 0xFF;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_FULL
        || primary == SQLITE_IOERR;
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

} // namespace

EngineConnection::~EngineConnection()
{
    // An open transaction that was never ended is rolled back (SQLite does so on close).
    // The statements are finalised after this; close_v2 frees the connection once they are.
    sqlite3_close_v2(m_db);
}

std::int16_t EngineConnection::create(const QString &path, const std::uint8_t *definitionBlock, std::uint32_t length)
{
    FileDefinition definition;
    if (const std::int16_t status = definition.parse(definitionBlock, length))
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

std::int16_t EngineConnection::open(const QString &path, bool readOnly, std::unique_ptr<EngineConnection> &connection)
{
    std::int16_t status = openAs(path, readOnly ? Access::ReadOnly : Access::ReadWrite, connection);
    if (status == Btr::StatusOk || status == Btr::StatusNotEngineFile || status == Btr::StatusFileLocked)
        return status;
    // A folder that cannot be written (read-only mount, no permission, full disk) keeps SQLite
    // from making the file's shared-memory index and log. The file is then opened read-only,
    // so that reading works and every write gives status 46.
    if (!readOnly) {
        status = openAs(path, Access::ReadOnly, connection);
        if (status == Btr::StatusOk)
            return status;
    }
    // Last resort: read without any index file. Only when no log holds commits that are not
    // yet in the file, as such a read would not see them.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return status;
    return openAs(path, Access::Immutable, connection);
}

std::int16_t EngineConnection::openAs(const QString &path, Access access, std::unique_ptr<EngineConnection> &connection)
{
    std::unique_ptr<EngineConnection> opened(new EngineConnection);
    const QByteArray name = access == Access::Immutable ? QUrl::fromLocalFile(path).toEncoded() + "?immutable=1"
                                                        : QFile::encodeName(path);
    const int flags = SQLITE_OPEN_NOMUTEX | (access == Access::Immutable ? SQLITE_OPEN_URI : 0)
        | (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    const int result = sqlite3_open_v2(name.constData(), &opened->m_db, flags, nullptr);
    if (result != SQLITE_OK)
        return statusFor(result);
    sqlite3_extended_result_codes(opened->m_db, 1);
    sqlite3_busy_timeout(opened->m_db, BusyTimeoutMs);
    if (const std::int16_t status = opened->load(access != Access::ReadWrite))
        return status;
    connection = std::move(opened);
    return Btr::StatusOk;
}

// Reads the definition; anything that is not exactly this engine's layout is status 30.
// Nothing is written before the file is known to be the engine's.
std::int16_t EngineConnection::load(bool readOnly)
{
    SqliteStatement probe;
    int result = probe.prepare(m_db, "PRAGMA application_id");
    if (result == SQLITE_OK)
        result = probe.step();
    // The first read fails for files of other kinds (30) and for folders SQLite cannot use.
    if (result != SQLITE_ROW)
        return folderProblem(result) ? statusFor(result) : std::int16_t(Btr::StatusNotEngineFile);
    if (probe.columnInt(0) != ApplicationId)
        return Btr::StatusNotEngineFile;
    if (probe.prepare(m_db, "SELECT record_length, page_size, file_flags FROM file_definition") != SQLITE_OK
        || probe.step() != SQLITE_ROW)
        return Btr::StatusNotEngineFile;
    // Values beyond the int range are refused before they are narrowed.
    const auto small = [&](int column) { return std::clamp<sqlite3_int64>(probe.columnInt(column), -1, 0x10000); };
    m_definition.recordLength = static_cast<int>(small(0));
    m_definition.pageSize = static_cast<int>(small(1));
    m_definition.fileFlags = static_cast<std::uint16_t>(probe.columnInt(2));
    if (probe.prepare(m_db,
            "SELECT key_number, segment, offset, length, type, flags FROM key_segments "
            "ORDER BY key_number, segment")
        != SQLITE_OK)
        return Btr::StatusNotEngineFile;
    while ((result = probe.step()) == SQLITE_ROW) {
        const int number = static_cast<int>(std::clamp<sqlite3_int64>(probe.columnInt(0), -1, 0x10000));
        if (m_definition.keys.empty() || m_definition.keys.back().number != number) {
            KeyDefinition key;
            key.number = number;
            m_definition.keys.push_back(key);
        }
        KeyDefinition &key = m_definition.keys.back();
        const KeySegment segment {static_cast<int>(small(2)), static_cast<int>(small(3)),
            static_cast<std::uint8_t>(probe.columnInt(4)), static_cast<std::uint16_t>(probe.columnInt(5))};
        if (key.segments.empty()) {
            key.duplicates = segment.flags & Btr::KeyDuplicates;
            key.modifiable = segment.flags & Btr::KeyModifiable;
        }
        key.segments.push_back(segment);
    }
    if (result != SQLITE_DONE || !m_definition.isServable())
        return Btr::StatusNotEngineFile;
    // Every key column of the records table must be in the definition, or inserts would fail.
    if (probe.prepare(m_db, "SELECT count(*) FROM pragma_table_info('records')") != SQLITE_OK
        || probe.step() != SQLITE_ROW || probe.columnInt(0) != 2 + static_cast<sqlite3_int64>(m_definition.keys.size()))
        return Btr::StatusNotEngineFile;
    probe.reset();

    m_readOnly = readOnly;
    // WAL is set when the file is created; NORMAL keeps every commit atomic and the file
    // consistent after a crash, and syncs at checkpoints.
    if (exec(
            m_db, readOnly ? "PRAGMA query_only = 1" : "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 10000")
        != SQLITE_OK)
        return Btr::StatusIoError;
    m_keyStatements.resize(m_definition.keys.size());
    return prepareCommon();
}

std::int16_t EngineConnection::prepareCommon()
{
    const QByteArray keys = keyColumns(m_definition);
    QByteArray placeholders;
    for (std::size_t i = 0; i < m_definition.keys.size(); ++i)
        placeholders += ", ?" + QByteArray::number(static_cast<int>(i) + 2);
    const bool prepared = m_byPosition.prepare(m_db, "SELECT data" + keys + " FROM records WHERE pos = ?1") == SQLITE_OK
        && m_insert.prepare(m_db, "INSERT INTO records(data" + keys + ") VALUES(?1" + placeholders + ")") == SQLITE_OK
        && m_delete.prepare(m_db, "DELETE FROM records WHERE pos = ?1") == SQLITE_OK
        && m_count.prepare(m_db, "SELECT count(*) FROM records") == SQLITE_OK
        && m_begin.prepare(m_db, "BEGIN IMMEDIATE") == SQLITE_OK && m_beginRead.prepare(m_db, "BEGIN") == SQLITE_OK
        && m_commit.prepare(m_db, "COMMIT") == SQLITE_OK && m_rollback.prepare(m_db, "ROLLBACK") == SQLITE_OK;
    return prepared ? Btr::StatusOk : Btr::StatusNotEngineFile;
}

SqliteStatement *EngineConnection::keyStatement(int keyIndex, Lookup lookup)
{
    std::unique_ptr<KeyStatements> &statements = m_keyStatements[keyIndex];
    if (!statements)
        statements = std::make_unique<KeyStatements>();
    SqliteStatement &statement = statements->lookup[lookup];
    if (!statement.isPrepared() && statement.prepare(m_db, lookupSql(m_definition.keys[keyIndex], lookup)) != SQLITE_OK)
        return nullptr;
    return &statement;
}

SqliteStatement *EngineConnection::walk(const void *owner, int keyIndex)
{
    return m_walkOwner == owner && m_walkKey == keyIndex ? m_walks[std::size_t(keyIndex)].get() : nullptr;
}

SqliteStatement *EngineConnection::startWalk(const void *owner, int keyIndex)
{
    endWalk();
    m_walks.resize(m_definition.keys.size());
    std::unique_ptr<SqliteStatement> &statement = m_walks[std::size_t(keyIndex)];
    if (!statement) {
        // The two ordered parts of "(key, pos) after the record" one after the other, each from
        // one index seek, as the Get Next lookup has them, but without its LIMIT.
        const QByteArray c = column(m_definition.keys[std::size_t(keyIndex)]);
        const QByteArray select = "SELECT pos, data, " + c + " FROM records ";
        auto prepared = std::make_unique<SqliteStatement>();
        if (prepared->prepare(m_db,
                "SELECT * FROM (" + select + "WHERE " + c + " = ?1 AND pos > ?2 ORDER BY pos) UNION ALL SELECT * FROM ("
                    + select + "WHERE " + c + " > ?1 ORDER BY " + c + ", pos)")
            != SQLITE_OK)
            return nullptr;
        statement = std::move(prepared);
    }
    m_walkOwner = owner;
    m_walkKey = keyIndex;
    return statement.get();
}

void EngineConnection::endWalk(const void *owner)
{
    if (m_walkOwner == nullptr || (owner != nullptr && owner != m_walkOwner))
        return;
    m_walks[std::size_t(m_walkKey)]->reset();
    m_walkOwner = nullptr;
    m_walkKey = -1;
}

SqliteStatement *EngineConnection::update(std::uint64_t changedKeys)
{
    std::unique_ptr<SqliteStatement> &statement = m_updates[changedKeys];
    if (statement)
        return statement.get();
    QByteArray sql = "UPDATE records SET data = ?1";
    const auto count = static_cast<int>(m_definition.keys.size());
    for (int i = 0; i < count; ++i) {
        if (i >= 64 || (changedKeys >> i & 1) != 0)
            sql += ", " + column(m_definition.keys[i]) + " = ?" + QByteArray::number(i + 2);
    }
    sql += " WHERE pos = ?" + QByteArray::number(count + 2);
    statement = std::make_unique<SqliteStatement>();
    if (statement->prepare(m_db, sql) != SQLITE_OK) {
        statement.reset();
        return nullptr;
    }
    return statement.get();
}

std::int16_t EngineConnection::run(SqliteStatement &statement)
{
    StatementScope scope(statement);
    const int result = statement.step();
    if (result == SQLITE_DONE || result == SQLITE_ROW)
        return Btr::StatusOk;
    return statusFor(result);
}

std::int16_t EngineConnection::commit()
{
    const std::int16_t status = run(m_commit);
    if (status != Btr::StatusOk)
        rollback();
    return status;
}

std::int16_t EngineConnection::joinTransaction(Part part)
{
    if (m_part == part || m_part == Part::Writing)
        return Btr::StatusOk;
    if (m_part == Part::Reading) {
        // A snapshot cannot take the write lock once another process committed after it
        // (SQLITE_BUSY_SNAPSHOT): it is given up and the file locked afresh. Update and Delete
        // still compare the stored record with the one read, so a change meanwhile gives 80.
        rollback();
        m_part = Part::None;
    }
    // A Btrieve transaction is durable once End returns: its commit syncs the log, where a
    // single write's commit (NORMAL) is only atomic.
    const bool writing = part == Part::Writing;
    if (writing)
        exec(m_db, "PRAGMA synchronous = FULL");
    if (const std::int16_t status = run(writing ? m_begin : m_beginRead)) {
        if (writing)
            exec(m_db, "PRAGMA synchronous = NORMAL");
        return status;
    }
    m_part = part;
    return Btr::StatusOk;
}

std::int16_t EngineConnection::endTransaction(bool commitChanges)
{
    endWalk(); // an open statement would keep the snapshot beyond the transaction
    const Part part = m_part;
    if (part == Part::None)
        return Btr::StatusOk;
    m_part = Part::None;
    const bool writes = commitChanges && part == Part::Writing;
    std::int16_t status = Btr::StatusOk;
    if (sqlite3_get_autocommit(m_db) != 0) // already rolled back by SQLite
        status = writes ? Btr::StatusIoError : Btr::StatusOk;
    else if (writes)
        status = commit();
    else
        rollback();
    if (part == Part::Writing)
        exec(m_db, "PRAGMA synchronous = NORMAL");
    return status;
}

} // namespace Engine
