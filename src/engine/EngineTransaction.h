#pragma once
// The process-wide Btrieve transaction (Begin, End, Abort Transaction) over every file this
// process has open. A file takes part from its first write inside the transaction: its
// connection then holds one SQLite write transaction until End commits or Abort rolls back.
#include "engine/EngineConnection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class EngineTransaction {
public:
    bool active() const { return m_active; }
    // 37 when a transaction is active already.
    std::int16_t begin();
    // Commit, resp. roll back, every file that took part; 36 when no transaction is active.
    std::int16_t end();
    std::int16_t abort();
    // Before a write inside the transaction: the file joins it (BEGIN IMMEDIATE once).
    std::int16_t join(const std::shared_ptr<EngineConnection> &connection);
    // Stop: whatever is still open is rolled back.
    void discard();

private:
    bool m_active = false;
    std::vector<std::shared_ptr<EngineConnection>> m_files;
};

} // namespace Engine
