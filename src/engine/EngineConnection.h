#pragma once
// The SQLite connection to one data file, shared by every position block of this process that
// has the file open: its definition, the prepared statements and the file's part in the
// process-wide transaction. Sharing it lets reads through any block see the transaction's
// writes, and keeps a second block from waiting on the first one's write lock.
#include "engine/FileDefinition.h"
#include "engine/SqliteStatement.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

enum Lookup { Equal, Greater, GreaterOrEqual, Less, LessOrEqual, First, Last, Next, Previous, LookupCount };

// Maps an SQLite result code to the Btrieve status a caller gets for it.
std::int16_t statusFor(int result);

class EngineConnection {
public:
    ~EngineConnection();
    EngineConnection(const EngineConnection &) = delete;
    EngineConnection &operator=(const EngineConnection &) = delete;

    // Creates a new, empty data file; an existing file is never replaced.
    static std::int16_t create(const QString &path, const std::uint8_t *definitionBlock, std::uint32_t length);
    // Opens an existing file; with readOnly, nothing can be written through the connection. A
    // file in a folder that cannot be written is opened read-only as well (readOnly() tells).
    static std::int16_t open(const QString &path, bool readOnly, std::unique_ptr<EngineConnection> &connection);

    const FileDefinition &definition() const { return m_definition; }
    bool readOnly() const { return m_readOnly; }
    sqlite3_int64 lastInsertPosition() const { return sqlite3_last_insert_rowid(m_db); }

    // Statements; nullptr when one cannot be prepared. Columns of the lookups: pos, data, key.
    SqliteStatement *keyStatement(int keyIndex, Lookup lookup);
    // SELECT data, k0, k1 ... WHERE pos = ?1
    SqliteStatement &byPosition() { return m_byPosition; }
    // ?1 data, ?(i + 2) key i
    SqliteStatement &insert() { return m_insert; }
    // Sets the data and the keys whose bits are in changedKeys (keys past 64 always):
    // ?1 data, ?(i + 2) key i, ?(keys + 2) pos. Unchanged keys leave their indexes alone.
    SqliteStatement *update(std::uint64_t changedKeys);
    // ?1 pos
    SqliteStatement &remove() { return m_delete; }
    SqliteStatement &count() { return m_count; }

    // A Get Next walk inside a transaction: one statement per key, stepped on from record to
    // record instead of a new seek per record. One block at a time owns it; anything else ends it.
    // ?1 key value, ?2 pos of the record the walk starts after.
    SqliteStatement *walk(const void *owner, int keyIndex);
    SqliteStatement *startWalk(const void *owner, int keyIndex);
    // Ends the walk of owner (nullptr: whoever owns it), as a write or the transaction's end must.
    void endWalk(const void *owner = nullptr);

    // Steps a statement to its end and resets it.
    static std::int16_t run(SqliteStatement &statement);

    // A write of its own: BEGIN IMMEDIATE, then commit (or roll back on failure).
    std::int16_t begin() { return run(m_begin); }
    std::int16_t commit();
    void rollback() { run(m_rollback); }

    // The file's part in the process-wide transaction, from its first access in it until the
    // transaction ends: a read snapshot, or the write lock.
    enum class Part { None, Reading, Writing };
    std::int16_t joinTransaction(Part part);
    // SQLite rolled the file's transaction back by itself (after an I/O error or a full disk).
    bool transactionLost() const { return m_part != Part::None && sqlite3_get_autocommit(m_db) != 0; }
    std::int16_t endTransaction(bool commitChanges);

private:
    EngineConnection() = default;
    // Immutable: read-only without the shared-memory index, for folders where none can be made.
    enum class Access { ReadWrite, ReadOnly, Immutable };
    static std::int16_t openAs(const QString &path, Access access, std::unique_ptr<EngineConnection> &connection);
    struct KeyStatements {
        std::array<SqliteStatement, LookupCount> lookup;
    };

    std::int16_t load(bool readOnly);
    std::int16_t prepareCommon();

    sqlite3 *m_db = nullptr;
    FileDefinition m_definition;
    bool m_readOnly = false;
    Part m_part = Part::None;

    std::vector<std::unique_ptr<KeyStatements>> m_keyStatements;
    std::unordered_map<std::uint64_t, std::unique_ptr<SqliteStatement>> m_updates;
    std::vector<std::unique_ptr<SqliteStatement>> m_walks; // per key, prepared at first use
    const void *m_walkOwner = nullptr;
    int m_walkKey = -1;
    SqliteStatement m_byPosition, m_insert, m_delete, m_count, m_begin, m_beginRead, m_commit, m_rollback;
};

} // namespace Engine
