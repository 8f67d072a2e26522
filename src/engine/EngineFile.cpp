/*
 * Carries one position block's cursor over an EngineConnection that other blocks may share,
 * turning each Btrieve request into SQLite statements. execute sends reads through a lookup
 * statement and fetch, which joins the transaction for reading, checks the row and hands it to
 * setCurrent and deliver. Writes pass prepareWrite, which encodes every key into m_encoded, and
 * then run inside write(), either in the process-wide transaction or in a transaction of their
 * own. The cursor state (m_place, m_hasRecord, m_cursorKey, m_cursorValue, m_cursorPosition) links
 * the calls: Get Next, Get Previous, Get Position, Update and Delete all depend on what an earlier
 * read or insert left there.
 */
#include "engine/EngineFile.h"

#include "engine/BtrApi.h"

#include <cstring>

namespace Engine {

// m_encoded gets one slot per key, so encodeAllKeys and the write paths can index it by key index
// without growing it.
EngineFile::EngineFile(std::shared_ptr<EngineConnection> connection, EngineTransaction &transaction)
    : m_connection(std::move(connection))
    , m_transaction(transaction)
    , m_definition(m_connection->definition())
    , m_encoded(m_definition.keys.size())
{
}

// The key buffer must hold the key's full length, because deliver and insert later write that many
// bytes of key value back into it.
std::int16_t EngineFile::checkKey(const Request &request, int &keyIndex) const
{
    keyIndex = m_definition.keyIndex(request.keyNumber);
    if (keyIndex < 0)
        return Btr::StatusInvalidKeyNumber;
    if (request.keyBuffer == nullptr || request.keyLength < m_definition.keys[keyIndex].length())
        return Btr::StatusKeyBufferTooShort;
    return Btr::StatusOk;
}

// Only a walk this block owns is ended; another block's walk on the same connection goes on.
EngineFile::~EngineFile()
{
    m_connection->endWalk(this);
}

std::int16_t EngineFile::execute(const Request &request)
{
    // Whatever moves the cursor otherwise, or writes, ends this block's walk.
    if (request.operation != Btr::OpGetNext && request.operation != Btr::OpGetPosition
        && request.operation != Btr::OpStat)
        m_connection->endWalk(this);
    // A miss on Get Equal reports key not found, while every range lookup reports end of file.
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

// The encoded search value goes into the member m_search, so its buffer is reused from call to
// call; a miss leaves the cursor with no place, and a following Get Next fails with invalid
// positioning.
std::int16_t EngineFile::getByKey(const Request &request, Lookup lookup, std::int16_t notFound)
{
    int keyIndex;
    if (const std::int16_t status = checkKey(request, keyIndex))
        return status;
    SqliteStatement *statement = m_connection->keyStatement(keyIndex, lookup);
    if (statement == nullptr)
        return Btr::StatusIoError;
    encodeKey(m_definition.keys[keyIndex], request.keyBuffer, m_search);
    statement->bindBlob(1, m_search);
    return fetch(*statement, keyIndex, request, notFound, Place::None);
}

// First and Last take no parameter: they simply start from one end of the key's index.
std::int16_t EngineFile::getEnd(const Request &request, Lookup lookup)
{
    int keyIndex;
    if (const std::int16_t status = checkKey(request, keyIndex))
        return status;
    SqliteStatement *statement = m_connection->keyStatement(keyIndex, lookup);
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
    // Example: Get Last, then Get Next misses and leaves the cursor PastEnd; another Get Next
    // stops here with end of file, while Get Previous goes on to the Last lookup below and lands
    // on the last record again.
    const Place beyond = forward ? Place::PastEnd : Place::BeforeStart;
    if (m_place == beyond)
        return Btr::StatusEndOfFile;
    // Only forward steps inside a transaction use the long-lived walk; backward steps and steps
    // outside a transaction seek anew each time.
    if (forward && m_place == Place::OnKey && m_transaction.active())
        return walkOn(request, keyIndex);
    Lookup lookup = forward ? Next : Previous;
    if (m_place != Place::OnKey) // walking back from past the end, or forward from before the start
        lookup = forward ? First : Last;
    SqliteStatement *statement = m_connection->keyStatement(keyIndex, lookup);
    if (statement == nullptr)
        return Btr::StatusIoError;
    if (lookup == Next || lookup == Previous) {
        statement->bindBlob(1, m_cursorValue);
        statement->bindInt(2, m_cursorPosition);
    }
    // First and Last have no cursor to move past, so they skip the strict-movement check.
    const Step step = lookup == Next ? Step::Forward : lookup == Previous ? Step::Backward : Step::None;
    return fetch(*statement, keyIndex, request, Btr::StatusEndOfFile, beyond, step);
}

// Get Next inside a transaction: the snapshot cannot change under the walk, so one statement
// steps on from record to record; it ends with the transaction, a write or another move.
std::int16_t EngineFile::walkOn(const Request &request, int keyIndex)
{
    if (const std::int16_t status = joinRead())
        return status;
    // An existing statement comes back only when this block owns the walk and it is on this key;
    // otherwise a new walk starts after the cursor's key value and position.
    SqliteStatement *walk = m_connection->walk(this, keyIndex);
    if (walk == nullptr) {
        walk = m_connection->startWalk(this, keyIndex);
        if (walk == nullptr)
            return Btr::StatusIoError;
        // Copied: the cursor's buffer changes with every record while the walk goes on.
        sqlite3_bind_blob(walk->get(), 1, m_cursorValue.constData(), int(m_cursorValue.size()), SQLITE_TRANSIENT);
        walk->bindInt(2, m_cursorPosition);
    }
    // Later calls only step the running statement; each row it returns lies after the previous
    // one.
    const int result = walk->step();
    if (result == SQLITE_DONE) {
        m_connection->endWalk(this);
        m_place = Place::PastEnd;
        m_hasRecord = false;
        return Btr::StatusEndOfFile;
    }
    // A row with the wrong data length or one that does not move beyond the cursor ends the walk
    // and counts as I/O error; any other SQLite result is mapped by statusFor.
    if (result != SQLITE_ROW || walk->columnBytes(1) != m_definition.recordLength
        || !movesOn(Step::Forward, walk->columnBlob(2), walk->columnBytes(2), walk->columnInt(0))) {
        m_connection->endWalk(this);
        return result == SQLITE_ROW ? std::int16_t(Btr::StatusIoError) : statusFor(result);
    }
    setCurrent(walk->columnBlob(1), walk->columnBlob(2), walk->columnBytes(2), walk->columnInt(0), keyIndex);
    return deliver(request, keyIndex);
}

// A damaged index can hand back an entry that does not lie beyond the cursor; following it
// would walk in a circle for ever. Each step must move strictly, or the file counts as damaged.
bool EngineFile::movesOn(Step step, const void *keyValue, int keySize, sqlite3_int64 position) const
{
    if (step == Step::None)
        return true;
    // Orders the same way SQLite orders BLOBs: bytes first, then length, with position breaking a
    // tie. Example: cursor "AB" at 7; "AB" at 9 gives 1 and moves forward, while "A" ties on one
    // byte, is shorter and gives -1, so a forward step is rejected.
    const int common = std::min(keySize, int(m_cursorValue.size()));
    int order = common > 0 ? std::memcmp(keyValue, m_cursorValue.constData(), std::size_t(common)) : 0;
    if (order == 0)
        order = keySize != m_cursorValue.size() ? (keySize < m_cursorValue.size() ? -1 : 1)
                                                : (position < m_cursorPosition ? -1 : position > m_cursorPosition);
    return step == Step::Forward ? order > 0 : order < 0;
}

// Outside a transaction nothing is joined and each statement reads on its own.
std::int16_t EngineFile::joinRead()
{
    return m_transaction.active() ? m_transaction.joinRead(m_connection) : std::int16_t(Btr::StatusOk);
}

std::int16_t EngineFile::fetch(SqliteStatement &statement, int keyIndex, const Request &request, std::int16_t notFound,
    Place placeOnMiss, Step step)
{
    StatementScope scope(statement);
    // The read joins the transaction before the first step, so the row comes from the
    // transaction's snapshot.
    if (const std::int16_t status = joinRead())
        return status;
    const int result = statement.step();
    if (result == SQLITE_DONE) {
        m_place = placeOnMiss;
        m_hasRecord = false;
        return notFound;
    }
    if (result != SQLITE_ROW)
        return statusFor(result);
    // Columns are pos 0, data 1, key 2; a data blob of any other length than the definition's
    // record length counts as damage.
    if (statement.columnBytes(1) != m_definition.recordLength
        || !movesOn(step, statement.columnBlob(2), statement.columnBytes(2), statement.columnInt(0)))
        return Btr::StatusIoError;
    setCurrent(
        statement.columnBlob(1), statement.columnBlob(2), statement.columnBytes(2), statement.columnInt(0), keyIndex);
    return deliver(request, keyIndex);
}

// The record becomes current; buffers keep their capacity, so reads allocate nothing.
void EngineFile::setCurrent(const void *record, const void *keyValue, int keySize, sqlite3_int64 position, int keyIndex)
{
    // Callers have already checked the data is exactly recordLength bytes. An empty key blob may
    // come back as a null pointer from SQLite, so it is not copied.
    m_record.resize(m_definition.recordLength);
    std::memcpy(m_record.data(), record, std::size_t(m_definition.recordLength));
    m_cursorValue.resize(keySize);
    if (keySize > 0)
        std::memcpy(m_cursorValue.data(), keyValue, std::size_t(keySize));
    m_cursorPosition = position;
    m_cursorKey = keyIndex;
    m_place = Place::OnKey;
    m_hasRecord = true;
}

// Hands the current record and its key value to the caller. A short data buffer gets what
// fits and status 22; the record still becomes current, as with Btrieve.
std::int16_t EngineFile::deliver(const Request &request, int keyIndex)
{
    const auto *record = reinterpret_cast<const std::uint8_t *>(m_record.constData());
    // Insert and Update without a key number pass -1, and the key buffer is then left untouched.
    if (keyIndex >= 0)
        extractKey(m_definition.keys[keyIndex], record, request.keyBuffer);
    const std::uint32_t length = static_cast<std::uint32_t>(m_record.size());
    // Example: a 100-byte record and a 60-byte buffer copy 60 bytes, set dataLength to 60 and
    // return data buffer too short; a null buffer copies nothing.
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
    // The record position is read from the first 4 data bytes in host byte order, the same way
    // getPosition writes it.
    std::memcpy(&position, request.data, 4);
    if (const std::int16_t status = joinRead())
        return status;
    SqliteStatement &byPosition = m_connection->byPosition();
    StatementScope scope(byPosition);
    byPosition.bindInt(1, position);
    const int result = byPosition.step();
    if (result == SQLITE_DONE)
        return Btr::StatusInvalidRecordAddress;
    if (result != SQLITE_ROW)
        return statusFor(result);
    if (byPosition.columnBytes(0) != m_definition.recordLength)
        return Btr::StatusIoError;
    // byPosition returns data in column 0 and key i in column i + 1; the chosen key becomes the
    // cursor's path, so Get Next goes on along it from this record.
    setCurrent(byPosition.columnBlob(0), byPosition.columnBlob(keyIndex + 1), byPosition.columnBytes(keyIndex + 1),
        position, keyIndex);
    return deliver(request, keyIndex);
}

std::int16_t EngineFile::getPosition(const Request &request)
{
    // This checks m_hasRecord rather than m_place, so after a Delete the cursor can still step but
    // has no position to report.
    if (!m_hasRecord)
        return Btr::StatusInvalidPositioning;
    if (request.data == nullptr || request.dataLength < 4)
        return Btr::StatusDataBufferTooShort;
    // The 64-bit rowid is cut to the 4 bytes Btrieve positions have.
    const auto position = static_cast<std::uint32_t>(m_cursorPosition);
    std::memcpy(request.data, &position, 4);
    request.dataLength = 4;
    return Btr::StatusOk;
}

std::int16_t EngineFile::stat(const Request &request)
{
    // The buffer must hold the whole stat block the definition writes; the record count is cut to
    // 32 bits.
    const auto length = static_cast<std::uint32_t>(m_definition.statLength());
    if (request.data == nullptr || request.dataLength < length)
        return Btr::StatusDataBufferTooShort;
    if (const std::int16_t status = joinRead())
        return status;
    SqliteStatement &count = m_connection->count();
    StatementScope scope(count);
    const int result = count.step();
    if (result != SQLITE_ROW)
        return statusFor(result);
    m_definition.writeStat(request.data, static_cast<std::uint32_t>(count.columnInt(0)));
    request.dataLength = length;
    return Btr::StatusOk;
}

void EngineFile::encodeAllKeys(const std::uint8_t *record)
{
    // raw holds one key's bytes as they lie in the record before encodeKey turns them into the
    // stored form in m_encoded[i].
    std::uint8_t raw[256];
    for (std::size_t i = 0; i < m_definition.keys.size(); ++i) {
        extractKey(m_definition.keys[i], record, raw);
        encodeKey(m_definition.keys[i], raw, m_encoded[i]);
    }
}

// Outside a transaction every write is a write transaction of its own; inside one, the file
// joins the process's transaction with its write lock and the write stays uncommitted until End Transaction. A
// failed statement undoes only itself, so the transaction goes on after, say, status 5.
template <typename Body> std::int16_t EngineFile::write(Body body)
{
    // No nullptr owner means every block's walk ends, not just this block's.
    m_connection->endWalk(); // the records under any block's walk change
    if (m_transaction.active()) {
        // Inside a transaction a failing body is not rolled back here; only the statement's own
        // effect is undone, as the note above says.
        if (const std::int16_t status = m_transaction.joinWrite(m_connection))
            return status;
        return body();
    }
    // Outside a transaction the body runs between BEGIN IMMEDIATE and commit, and a failing body
    // rolls the whole write back.
    if (const std::int16_t status = m_connection->begin())
        return status;
    if (const std::int16_t status = body()) {
        m_connection->rollback();
        return status;
    }
    return m_connection->commit();
}

// The checks Insert and Update share; on success the new record's keys are in m_encoded and
// keyIndex is the key whose value goes back (-1 for none).
std::int16_t EngineFile::prepareWrite(const Request &request, bool needsRecord, int &keyIndex)
{
    // A connection opened read-only, or forced read-only by its folder, refuses every write.
    if (m_connection->readOnly())
        return Btr::StatusAccessDenied;
    if (needsRecord && !m_hasRecord)
        return Btr::StatusInvalidPositioning;
    // The data length must equal the record length exactly; a longer buffer is rejected with the
    // same status as a short one.
    if (request.data == nullptr || request.dataLength != static_cast<std::uint32_t>(m_definition.recordLength))
        return Btr::StatusDataBufferTooShort;
    keyIndex = -1;
    // Key number -1 means the caller wants no key value back, so no key is checked.
    if (request.keyNumber != -1) {
        if (const std::int16_t status = checkKey(request, keyIndex))
            return status;
    }
    encodeAllKeys(request.data);
    return Btr::StatusOk;
}

std::int16_t EngineFile::insert(const Request &request)
{
    int keyIndex = -1;
    if (const std::int16_t status = prepareWrite(request, false, keyIndex))
        return status;
    if (const std::int16_t status = write([&] { return writeInsert(request); }))
        return status;
    // Without a key number the new record does not become current and the cursor stays where it
    // was.
    if (keyIndex < 0)
        return Btr::StatusOk;
    const QByteArray &keyValue = m_encoded[keyIndex];
    // The new record becomes current at its new rowid along the chosen key, with the encoded value
    // just written, so Get Next can go on from it.
    setCurrent(request.data, keyValue.constData(), static_cast<int>(keyValue.size()),
        m_connection->lastInsertPosition(), keyIndex);
    extractKey(m_definition.keys[keyIndex], request.data, request.keyBuffer);
    return Btr::StatusOk;
}

std::int16_t EngineFile::writeInsert(const Request &request)
{
    SqliteStatement &statement = m_connection->insert();
    StatementScope scope(statement);
    // Parameter numbering: ?1 is the data and key i is ?(i + 2), the same layout the insert
    // statement expects.
    statement.bindBlob(1, request.data, m_definition.recordLength);
    for (std::size_t i = 0; i < m_encoded.size(); ++i)
        statement.bindBlob(static_cast<int>(i) + 2, m_encoded[i]);
    const int result = statement.step();
    return result == SQLITE_DONE ? std::int16_t(Btr::StatusOk) : statusFor(result);
}

// Inside a write transaction: the current record must still be as it was read (else 80), and
// with checkModifiable, the new keys (m_encoded) may change only modifiable keys (else 10).
// changedKeys gets a bit for every key whose value the new record changes.
std::int16_t EngineFile::checkUnchanged(bool checkModifiable, std::uint64_t &changedKeys)
{
    // The record is read again under the write lock; if it has gone, another writer deleted it and
    // the result is a conflict.
    SqliteStatement &byPosition = m_connection->byPosition();
    StatementScope scope(byPosition);
    byPosition.bindInt(1, m_cursorPosition);
    const int result = byPosition.step();
    if (result == SQLITE_DONE)
        return Btr::StatusRecordConflict;
    if (result != SQLITE_ROW)
        return statusFor(result);
    // The whole stored record must match the copy this block read, byte for byte.
    if (byPosition.columnBytes(0) != m_record.size()
        || std::memcmp(byPosition.columnBlob(0), m_record.constData(), std::size_t(m_record.size())) != 0)
        return Btr::StatusRecordConflict;
    changedKeys = 0;
    if (!checkModifiable)
        return Btr::StatusOk;
    for (std::size_t i = 0; i < m_encoded.size(); ++i) {
        // Key i is column i + 1 in byPosition, after the data in column 0.
        const int column = static_cast<int>(i) + 1;
        const QByteArray &now = m_encoded[i];
        const bool changed = byPosition.columnBytes(column) != now.size()
            || std::memcmp(byPosition.columnBlob(column), now.constData(), std::size_t(now.size())) != 0;
        if (!changed)
            continue;
        if (!m_definition.keys[i].modifiable)
            return Btr::StatusKeyNotModifiable;
        // Keys from 64 on get no bit; writeUpdate always writes them.
        if (i < 64)
            changedKeys |= std::uint64_t(1) << i;
    }
    return Btr::StatusOk;
}

std::int16_t EngineFile::update(const Request &request)
{
    // The key number only says which key value comes back; the cursor keeps its own key path.
    int keyIndex = -1;
    if (const std::int16_t status = prepareWrite(request, true, keyIndex))
        return status;
    if (const std::int16_t status = write([&] { return writeUpdate(request); }))
        return status;
    // m_record now holds what was written, so a later Update or Delete compares against the new
    // record and not the one first read.
    std::memcpy(m_record.data(), request.data, std::size_t(m_definition.recordLength));
    // The cursor's key value follows the record's new value on the cursor's own key, so Get Next
    // and Get Previous go on from its new place.
    m_cursorValue = m_encoded[m_cursorKey];
    if (keyIndex >= 0)
        extractKey(m_definition.keys[keyIndex], request.data, request.keyBuffer);
    return Btr::StatusOk;
}

// Only the keys that change are written, so a change outside every key (the export's flag)
// leaves the indexes untouched.
std::int16_t EngineFile::writeUpdate(const Request &request)
{
    std::uint64_t changedKeys = 0;
    if (const std::int16_t status = checkUnchanged(true, changedKeys))
        return status;
    // One statement is kept per changedKeys mask. Example: three keys with only key 1 changed give
    // mask 0b010, and binds ?1 data, ?3 key 1 and ?5 position.
    SqliteStatement *statement = m_connection->update(changedKeys);
    if (statement == nullptr)
        return Btr::StatusIoError;
    StatementScope scope(*statement);
    statement->bindBlob(1, request.data, m_definition.recordLength);
    for (std::size_t i = 0; i < m_encoded.size(); ++i) {
        if (i >= 64 || (changedKeys >> i & 1) != 0)
            statement->bindBlob(static_cast<int>(i) + 2, m_encoded[i]);
    }
    // The position always comes after every key's parameter slot, bound or not.
    statement->bindInt(static_cast<int>(m_encoded.size()) + 2, m_cursorPosition);
    const int result = statement->step();
    return result == SQLITE_DONE ? std::int16_t(Btr::StatusOk) : statusFor(result);
}

std::int16_t EngineFile::remove()
{
    if (m_connection->readOnly())
        return Btr::StatusAccessDenied;
    // Delete works on the current record, so it needs one, and a second Delete in a row fails
    // here.
    if (!m_hasRecord)
        return Btr::StatusInvalidPositioning;
    if (const std::int16_t status = write([&] { return writeDelete(); }))
        return status;
    // Get Next and Get Previous go on from where the deleted record stood.
    m_hasRecord = false;
    return Btr::StatusOk;
}

std::int16_t EngineFile::writeDelete()
{
    std::uint64_t changedKeys = 0;
    // Delete checks only that the record is unchanged; key modifiability plays no part.
    if (const std::int16_t status = checkUnchanged(false, changedKeys))
        return status;
    SqliteStatement &statement = m_connection->remove();
    statement.bindInt(1, m_cursorPosition);
    // run steps the statement to its end and resets it.
    return EngineConnection::run(statement);
}

} // namespace Engine
