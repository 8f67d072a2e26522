#pragma once
// One open data file of the embedded engine: its SQLite connection, definition, prepared
// statements and the cursor of its position block.
#include "engine/FileDefinition.h"
#include "engine/SqliteStatement.h"

#include <QByteArray>
#include <QString>
#include <array>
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
    ~EngineFile();
    EngineFile(const EngineFile &) = delete;
    EngineFile &operator=(const EngineFile &) = delete;

    // Creates a new, empty data file; an existing file is never replaced.
    static std::int16_t create(const QString &path, const std::uint8_t *spec, std::uint32_t length);
    static std::int16_t open(const QString &path, std::int8_t mode, std::unique_ptr<EngineFile> &file);

    // Every operation on an open file (all but Open, Close, Create, Stop and Version).
    std::int16_t execute(const Request &request);

private:
    EngineFile() = default;

    enum class Place { None, OnKey, PastEnd, BeforeStart };
    enum Lookup { Equal, Greater, GreaterOrEqual, Less, LessOrEqual, First, Last, Next, Previous, LookupCount };
    struct KeyStatements {
        std::array<SqliteStatement, LookupCount> lookup;
    };

    std::int16_t load(bool readOnly);
    std::int16_t prepareCommon();
    SqliteStatement *keyStatement(int keyIndex, Lookup lookup);
    std::int16_t checkKey(const Request &request, int &keyIndex) const;

    std::int16_t getByKey(const Request &request, Lookup lookup, std::int16_t notFound);
    std::int16_t getEnd(const Request &request, Lookup lookup);
    std::int16_t getStep(const Request &request, bool forward);
    std::int16_t getDirect(const Request &request);
    std::int16_t getPosition(const Request &request);
    std::int16_t stat(const Request &request);
    std::int16_t insert(const Request &request);
    std::int16_t update(const Request &request);
    std::int16_t remove();

    std::int16_t fetch(
        SqliteStatement &statement, int keyIndex, const Request &request, std::int16_t notFound, Place placeOnMiss);
    std::int16_t deliver(const Request &request, int keyIndex);
    void encodeAllKeys(const std::uint8_t *record);
    std::int16_t checkUnchanged(bool checkModifiable);
    std::int16_t run(SqliteStatement &statement);
    std::int16_t commit();

    sqlite3 *m_db = nullptr;
    FileDefinition m_definition;
    bool m_readOnly = false;

    std::vector<std::unique_ptr<KeyStatements>> m_keyStatements;
    SqliteStatement m_byPosition, m_insert, m_update, m_delete, m_count, m_begin, m_commit, m_rollback;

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
