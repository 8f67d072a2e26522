#pragma once
// The process-wide Btrieve transaction (Begin, End, Abort Transaction) over every file this
// process has open. A file takes part from its first access inside the transaction:
// - concurrent (1019): a read opens a deferred SQLite read transaction, so every read of the file
//   sees one snapshot without taking a lock per request; the first write takes the write lock;
// - exclusive (19): any first access takes the file's write lock (BEGIN IMMEDIATE), so a write
//   after reads never meets a snapshot that another process's commit made stale.
// End commits, Abort rolls back; both release every lock and snapshot.
#include "engine/EngineConnection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class EngineTransaction {
public:
    enum class Kind { Exclusive, Concurrent };

    bool active() const { return m_active; }
    // 37 when a transaction is active already.
    std::int16_t begin(Kind kind);
    // Commit, resp. roll back, every file that took part; 39 when no transaction is active.
    std::int16_t end();
    std::int16_t abort();
    // Before a read, resp. a write, inside the transaction: the file joins it.
    std::int16_t joinRead(const std::shared_ptr<EngineConnection> &connection);
    std::int16_t joinWrite(const std::shared_ptr<EngineConnection> &connection);
    // Stop: whatever is still open is rolled back.
    void discard();

private:
    std::int16_t join(const std::shared_ptr<EngineConnection> &connection, EngineConnection::Part part);

    bool m_active = false;
    Kind m_kind = Kind::Exclusive;
    std::vector<std::shared_ptr<EngineConnection>> m_files;
};

} // namespace Engine
