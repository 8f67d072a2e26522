#pragma once
// One open position block of the embedded engine: the shared connection to its data file and
// the block's own cursor.
#include "engine/EngineConnection.h"
#include "engine/EngineTransaction.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// The buffers of one call, as the caller passed them.
struct Request {
    std::uint16_t operation = 0;
    std::uint8_t *data = nullptr;
    std::uint32_t &dataLength;
    std::uint8_t *keyBuffer = nullptr;
    std::uint8_t keyLength = 0;
    std::int8_t keyNumber = 0;
};

class EngineFile {
public:
    EngineFile(std::shared_ptr<EngineConnection> connection, EngineTransaction &transaction);
    ~EngineFile();
    EngineFile(const EngineFile &) = delete;
    EngineFile &operator=(const EngineFile &) = delete;

    // Every operation on an open file (all but Open, Close, Create, Stop, Version and the
    // transaction operations).
    std::int16_t execute(const Request &request);

private:
    enum class Place { None, OnKey, PastEnd, BeforeStart };
    enum class Step { None, Forward, Backward };

    std::int16_t checkKey(const Request &request, int &keyIndex) const;
    std::int16_t prepareWrite(const Request &request, bool needsRecord, int &keyIndex);

    std::int16_t getByKey(const Request &request, Lookup lookup, std::int16_t notFound);
    std::int16_t getEnd(const Request &request, Lookup lookup);
    std::int16_t getStep(const Request &request, bool forward);
    std::int16_t walkOn(const Request &request, int keyIndex);
    std::int16_t getDirect(const Request &request);
    std::int16_t getPosition(const Request &request);
    std::int16_t stat(const Request &request);
    std::int16_t insert(const Request &request);
    std::int16_t update(const Request &request);
    std::int16_t remove();

    // Inside a transaction, the file joins it before its first read.
    std::int16_t joinRead();
    std::int16_t fetch(SqliteStatement &statement, int keyIndex, const Request &request, std::int16_t notFound,
        Place placeOnMiss, Step step = Step::None);
    bool movesOn(Step step, const void *keyValue, int keySize, sqlite3_int64 position) const;
    std::int16_t deliver(const Request &request, int keyIndex);
    void setCurrent(const void *record, const void *keyValue, int keySize, sqlite3_int64 position, int keyIndex);
    void encodeAllKeys(const std::uint8_t *record);
    std::int16_t checkUnchanged(bool checkModifiable, std::uint64_t &changedKeys);
    template <typename Body> std::int16_t write(Body body);
    std::int16_t writeInsert(const Request &request);
    std::int16_t writeUpdate(const Request &request);
    std::int16_t writeDelete();

    std::shared_ptr<EngineConnection> m_connection;
    EngineTransaction &m_transaction;
    const FileDefinition &m_definition;

    // Cursor: where the next Get Next / Get Previous resumes, and the record it stands on.
    Place m_place = Place::None;
    bool m_hasRecord = false;
    int m_cursorKey = 0; // key index
    QByteArray m_cursorValue; // encoded key value
    sqlite3_int64 m_cursorPosition = 0;
    QByteArray m_record; // the current record as read, to detect changes by others

    QByteArray m_search;
    std::vector<QByteArray> m_encoded; // per key, for Insert and Update
};

} // namespace Engine
