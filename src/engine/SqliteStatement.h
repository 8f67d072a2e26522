#pragma once
// A prepared SQLite statement owned for the life of an open file. Every use ends with reset(),
// so outside an engine transaction no read transaction outlives the call.
#include <sqlite3.h>

#include <QByteArray>

namespace Engine {

class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement() { sqlite3_finalize(m_statement); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    int prepare(sqlite3 *db, const QByteArray &sql)
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return sqlite3_prepare_v3(
            db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    }
    bool isPrepared() const { return m_statement != nullptr; }
    sqlite3_stmt *get() const { return m_statement; }

    void bindBlob(int index, const QByteArray &value)
    {
        sqlite3_bind_blob(m_statement, index, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
    }
    void bindBlob(int index, const void *value, int length)
    {
        sqlite3_bind_blob(m_statement, index, value, length, SQLITE_STATIC);
    }
    void bindInt(int index, sqlite3_int64 value) { sqlite3_bind_int64(m_statement, index, value); }
    int step() { return sqlite3_step(m_statement); }
    // Resets and drops the bindings (they point into buffers that do not outlive the call).
    int reset()
    {
        const int result = sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return result;
    }

    sqlite3_int64 columnInt(int column) const { return sqlite3_column_int64(m_statement, column); }
    const void *columnBlob(int column) const { return sqlite3_column_blob(m_statement, column); }
    int columnBytes(int column) const { return sqlite3_column_bytes(m_statement, column); }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Resets a statement when the scope ends, whichever way it ends.
class StatementScope {
public:
    explicit StatementScope(SqliteStatement &statement)
        : m_statement(statement)
    {
    }
    ~StatementScope() { m_statement.reset(); }
    StatementScope(const StatementScope &) = delete;
    StatementScope &operator=(const StatementScope &) = delete;

private:
    SqliteStatement &m_statement;
};

} // namespace Engine
