#include "engine/EngineTransaction.h"

#include "engine/BtrApi.h"

#include <algorithm>

namespace Engine {

std::int16_t EngineTransaction::begin(Kind kind)
{
    if (m_active)
        return Btr::StatusTransactionActive;
    m_active = true;
    m_kind = kind;
    return Btr::StatusOk;
}

std::int16_t EngineTransaction::joinRead(const std::shared_ptr<EngineConnection> &connection)
{
    // A read-only file cannot take the write lock; a snapshot is all it needs.
    const bool lock = m_kind == Kind::Exclusive && !connection->readOnly();
    return join(connection, lock ? EngineConnection::Part::Writing : EngineConnection::Part::Reading);
}

std::int16_t EngineTransaction::joinWrite(const std::shared_ptr<EngineConnection> &connection)
{
    return join(connection, EngineConnection::Part::Writing);
}

std::int16_t EngineTransaction::join(const std::shared_ptr<EngineConnection> &connection, EngineConnection::Part part)
{
    // After SQLite gave up the file's part, a write would be committed at once: refused.
    if (connection->transactionLost())
        return Btr::StatusIoError;
    if (std::find(m_files.begin(), m_files.end(), connection) == m_files.end())
        m_files.push_back(connection);
    return connection->joinTransaction(part);
}

// All or nothing as far as SQLite allows: when SQLite gave up a file's part on its own (I/O
// error, full disk), nothing is committed. A commit that fails rolls back that file and every
// file after it; files committed before it stay committed.
std::int16_t EngineTransaction::end()
{
    if (!m_active)
        return Btr::StatusNoTransaction;
    const bool lost = std::any_of(
        m_files.begin(), m_files.end(), [](const auto &connection) { return connection->transactionLost(); });
    std::int16_t status = lost ? Btr::StatusIoError : Btr::StatusOk;
    for (const std::shared_ptr<EngineConnection> &connection : m_files) {
        const std::int16_t result = connection->endTransaction(status == Btr::StatusOk);
        if (status == Btr::StatusOk)
            status = result;
    }
    m_files.clear();
    m_active = false;
    return status;
}

std::int16_t EngineTransaction::abort()
{
    if (!m_active)
        return Btr::StatusNoTransaction;
    discard();
    return Btr::StatusOk;
}

void EngineTransaction::discard()
{
    for (const std::shared_ptr<EngineConnection> &connection : m_files)
        connection->endTransaction(false);
    m_files.clear();
    m_active = false;
}

} // namespace Engine
