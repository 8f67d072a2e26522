// The database engine through the call layer: statuses, key orders, positions, files that are
// not the engine's, read-only files. Runs once per back end (see tests/nativelib).
#include "TestMain.h"
#include "engine/EmbeddedEngine.h"
#include "source/BtrCall.h"
#include "support/BtrTestFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Every fixture record is 32 bytes. The three keys cover only byte offsets 0 to 15, so bytes 16 to
// 31 can change without moving any key.
constexpr int RecordLength = 32;
// This is the last byte of the record and lies outside every key. Tests change it to tell one
// version of a record from another; fixtureRecord leaves it 0.
constexpr int FlagOffset = 31;

// id (key 0, unique, not modifiable), date (key 1, duplicates), name (key 2, duplicates).
std::vector<TestKey> fixtureKeys()
{
    // Segment positions are 1-based: id starts at byte offset 0, date at 4 and name at 8, matching
    // the layout fixtureRecord writes.
    return {{{{1, 4, Btr::TypeUnsignedBinary}}, false, false}, {{{5, 4, Btr::TypeDate}}, true, true},
        {{{9, 8, Btr::TypeString}}, true, true}};
}

// Packs the date as day, month, then a two-byte year with the low byte first. For example,
// 20200105 gives day 5, month 1 and year 2020 = 0x07E4, so the bytes are 05 01 E4 07. Comparing
// these bytes in order would sort by day first.
QByteArray packedDate(int yyyymmdd)
{
    // For 20200105 this gives 2020; the remainder operations below give 5 for the day and 1 for
    // the month.
    const int year = yyyymmdd / 10000;
    QByteArray date(4, '\0');
    date[0] = static_cast<char>(yyyymmdd % 100);
    date[1] = static_cast<char>(yyyymmdd / 100 % 100);
    date[2] = static_cast<char>(year & 0xFF);
    date[3] = static_cast<char>(year >> 8);
    return date;
}

// Copies the four bytes in host byte order. idOf reads them back the same way, so the pair
// round-trips whatever the byte order.
QByteArray uint32Bytes(std::uint32_t value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), 4);
}

// Layout: id in bytes 0-3, packed date in 4-7, name in 8-15. The name is padded with spaces or cut
// to exactly 8 bytes. Every other byte, including FlagOffset, is zero.
QByteArray fixtureRecord(std::uint32_t id, int date, const QByteArray &name)
{
    QByteArray record(RecordLength, '\0');
    record.replace(0, 4, uint32Bytes(id));
    record.replace(4, 4, packedDate(date));
    record.replace(8, 8, name.leftJustified(8, ' ', true));
    return record;
}

// Reads the id from the first four bytes, so the record must hold at least four bytes.
std::uint32_t idOf(const QByteArray &record)
{
    std::uint32_t id = 0;
    std::memcpy(&id, record.constData(), 4);
    return id;
}

// Gives the SHA-256 of the whole file, or an empty array if the file cannot be opened. Tests
// compare hashes taken before and after an operation to show the file's bytes did not change.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Another user's connection to a data file, writing through SQLite directly, so its commits
// reach the engine's connection only through the file.
class OutsideWriter {
public:
    // Opens read-write without the create flag, so a missing file is not made. The 5000 ms busy
    // timeout lets writes wait for locks the engine's connection holds instead of failing at once.
    // Return codes are not checked here.
    explicit OutsideWriter(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~OutsideWriter() { sqlite3_close(m_db); }
    OutsideWriter(const OutsideWriter &) = delete;
    OutsideWriter &operator=(const OutsideWriter &) = delete;

    // Sets the byte at FlagOffset of the record with this id (outside every key).
    bool setFlag(std::uint32_t id, char flag)
    {
        // No index on the id is used: every row of records is scanned and the id is decoded from
        // each data blob. A position of 0 stays the not-found marker.
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT pos, data FROM records", -1, &select, nullptr);
        sqlite3_int64 position = 0;
        QByteArray record;
        while (sqlite3_step(select) == SQLITE_ROW) {
            record = QByteArray(
                static_cast<const char *>(sqlite3_column_blob(select, 1)), sqlite3_column_bytes(select, 1));
            if (idOf(record) == id) {
                position = sqlite3_column_int64(select, 0);
                break;
            }
        }
        sqlite3_finalize(select);
        // Reaching here with position 0 means no row carried the id, so nothing is written and the
        // caller's QVERIFY fails.
        if (position == 0)
            return false;
        // record still holds the matching row, because the loop broke right after reading it.
        record[FlagOffset] = flag;
        sqlite3_stmt *update = nullptr;
        sqlite3_prepare_v2(m_db, "UPDATE records SET data = ?1 WHERE pos = ?2", -1, &update, nullptr);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes before record goes out of
        // scope.
        sqlite3_bind_blob(update, 1, record.constData(), int(record.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, position);
        // In autocommit mode the UPDATE is committed by the time the step returns SQLITE_DONE, so
        // the engine's connection can see it through the file.
        const bool done = sqlite3_step(update) == SQLITE_DONE;
        sqlite3_finalize(update);
        return done;
    }

    // Copies the whole log into the file and empties it; false while a reader holds it.
    bool truncateLog()
    {
        int log = -1;
        int checkpointed = -1;
        // A zero busy timeout makes the checkpoint return at once instead of waiting while a
        // reader blocks it. The normal 5000 ms is restored afterwards, and callers retry with
        // QTRY.
        sqlite3_busy_timeout(m_db, 0);
        const int result = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &checkpointed);
        sqlite3_busy_timeout(m_db, 5000);
        // With SQLITE_CHECKPOINT_TRUNCATE, a log size of 0 means the write-ahead log was fully
        // copied back and emptied.
        return result == SQLITE_OK && log == 0;
    }

private:
    sqlite3 *m_db = nullptr;
};

// One engine call in a scripted sequence, together with the status it must return.
struct Step {
    std::uint16_t operation;
    // Also selects how keyFor encodes value: 0 gives the id, 1 a packed date, and any other number
    // the name text.
    std::int8_t keyNumber;
    int value; // key value (id, yyyymmdd or name number); Update: new id (0 keeps it); Get Direct: 0 = saved position
    int dataLength; // -1: the record length
    // The status the call must return. statusSequences stops at the first step that differs.
    std::int16_t expected;
};
using Steps = QList<Step>;

} // namespace

// Registers Steps with the meta-type system so QTest can carry it in a data column.
Q_DECLARE_METATYPE(Steps)

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs these slots in declaration order. Each slot ending in _data fills the rows for
    // the slot of the same name without that ending.
    void initTestCase();
    void statusSequences_data();
    void statusSequences();
    void keyBufferTooShort();
    void dateKeyOrder();
    void countedTextKeyOrder();
    void duplicatesInPositionOrder();
    void positionRoundTrip();
    void statReturnsDefinition();
    void manualKeyNumbers();
    void createRefusesBadDefinitions_data();
    void createRefusesBadDefinitions();
    void foreignFiles_data();
    void foreignFiles();
    void tamperedDefinition_data();
    void tamperedDefinition();
    void damagedIndexEndsWalk();
    void missingFile();
    void readOnlyFile_data();
    void readOnlyFile();
    void readOnlyFolder();
    void recordConflict();
    void readsSeeOthersCommits();
    void pausedReaderLetsLogBeEmptied();
    void versionAndStop();
    void unusableLibrary_data();
    void unusableLibrary();

private:
    // Builds a fresh file with the five fixture records and returns its path, or an empty string
    // on any failure.
    QString createFixture(const QString &name);
    // Builds the key buffer for a key number and a value, using the same encoding as the record
    // fields.
    QByteArray keyFor(std::int8_t keyNumber, int value) const;

    // One temporary folder for the whole test case. Tests reuse file names inside it, so
    // createFixture deletes an old file before creating.
    QTemporaryDir m_dir;
};

// With no library named in the environment, the description must be the embedded back end's;
// otherwise it must equal the library path. Either way, no load error may be pending.
void TestEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString library = qEnvironmentVariable("BELEXA_BTRIEVE_LIBRARY");
    QCOMPARE(BtrBackendDescription(), library.isEmpty() ? QStringLiteral("eingebettet") : library);
    QCOMPARE(BtrBackendError(), QString());
}

// In date order (key 1) the records run 4 (2019-12-31), 2 (01-03), 1 and 3 (both 01-05, duplicates
// in insertion order), then 5 (02-01). Several tests rely on this order.
QString TestEngine::createFixture(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // Create refuses an existing file with StatusFileExists, so an earlier run's file must go
    // first.
    QFile::remove(path);
    if (createTestFile(path, RecordLength, fixtureKeys()) != 0)
        return {};
    TestBtrFile file;
    if (file.open(path) != 0)
        return {};
    const QList<QByteArray> records = {fixtureRecord(1, 20200105, "1"), fixtureRecord(2, 20200103, "2"),
        fixtureRecord(3, 20200105, "3"), fixtureRecord(4, 20191231, "4"), fixtureRecord(5, 20200201, "5")};
    // Each record is taken by value because call takes a non-const buffer it may write into.
    for (QByteArray record : records) {
        QByteArray key;
        if (file.call(Btr::OpInsert, record, key, 0) != 0)
            return {};
    }
    // The path counts only if close succeeds, so a failed close also gives the empty string.
    return file.close() == 0 ? path : QString();
}

// Any key number other than 0 or 1 gets the name encoding, including invalid numbers such as 3 or
// -5; those steps only check the status.
QByteArray TestEngine::keyFor(std::int8_t keyNumber, int value) const
{
    switch (keyNumber) {
    case 0: return uint32Bytes(static_cast<std::uint32_t>(value));
    case 1: return packedDate(value);
    // The number as text padded with spaces to 8 bytes. For example, 7 becomes "7" plus seven
    // spaces, which matches the name field of fixtureRecord(…, "7").
    default: return QByteArray::number(value).leftJustified(8, ' ');
    }
}

// Each row runs on a freshly created fixture, so no row sees another row's changes.
void TestEngine::statusSequences_data()
{
    QTest::addColumn<Steps>("steps");
    using namespace Btr;
    // A dataLength of -1 makes statusSequences pass a buffer of RecordLength bytes.
    const int all = -1;
    QTest::newRow("update straight after open") << Steps {{OpUpdate, 0, 0, all, StatusInvalidPositioning}};
    QTest::newRow("get next straight after open") << Steps {{OpGetNext, 0, 0, all, StatusInvalidPositioning}};
    // Get Position writes a four-byte position, so a four-byte data buffer is enough.
    QTest::newRow("get position straight after open") << Steps {{OpGetPosition, 0, 0, 4, StatusInvalidPositioning}};
    QTest::newRow("key not found") << Steps {
        {OpGetEqual, 0, 99, all, StatusKeyNotFound}, {OpGetNext, 0, 0, all, StatusInvalidPositioning}};
    QTest::newRow("invalid key number") << Steps {
        {OpGetEqual, 3, 1, all, StatusInvalidKeyNumber}, {OpGetFirst, -5, 0, all, StatusInvalidKeyNumber}};
    QTest::newRow("key number changed") << Steps {{OpGetEqual, 0, 1, all, StatusOk},
        {OpGetNext, 1, 0, all, StatusKeyNumberChanged}, {OpGetNext, 0, 0, all, StatusOk}};
    QTest::newRow("get next after the end") << Steps {{OpGetLast, 1, 0, all, StatusOk},
        {OpGetNext, 1, 0, all, StatusEndOfFile}, {OpGetNext, 1, 0, all, StatusEndOfFile},
        {OpUpdate, 0, 0, all, StatusInvalidPositioning}, {OpGetPrevious, 1, 0, all, StatusOk}};
    QTest::newRow("get previous before the start") << Steps {{OpGetFirst, 0, 0, all, StatusOk},
        {OpGetPrevious, 0, 0, all, StatusEndOfFile}, {OpGetNext, 0, 0, all, StatusOk}};
    QTest::newRow("greater or equal beyond the last key")
        << Steps {{OpGetGreaterOrEqual, 1, 20300101, all, StatusEndOfFile}};
    QTest::newRow("data buffer too short still positions")
        << Steps {{OpGetEqual, 0, 2, 10, StatusDataBufferTooShort}, {OpGetNext, 0, 0, all, StatusOk}};
    QTest::newRow("get direct on a position without record")
        << Steps {{OpGetDirect, 0, 99999, all, StatusInvalidRecordAddress}};
    QTest::newRow("get direct on key 2, update on key 0") << Steps {{OpGetEqual, 1, 20200103, all, StatusOk},
        {OpGetPosition, 0, 0, 4, StatusOk}, {OpGetFirst, 0, 0, all, StatusOk}, {OpGetDirect, 2, 0, all, StatusOk},
        {OpUpdate, 0, 0, all, StatusOk}, {OpGetNext, 2, 0, all, StatusOk}};
    QTest::newRow("update with a short buffer")
        << Steps {{OpGetFirst, 0, 0, all, StatusOk}, {OpUpdate, 0, 0, 20, StatusDataBufferTooShort}};
    QTest::newRow("update of a key that is not modifiable")
        << Steps {{OpGetEqual, 0, 3, all, StatusOk}, {OpUpdate, 0, 77, all, StatusKeyNotModifiable}};
    // The value 2 becomes the new record's id, and fixture record 2 already uses it.
    QTest::newRow("insert of a duplicate unique key") << Steps {{OpInsert, 0, 2, all, StatusDuplicateKey}};
    // 31 bytes is one short of the record length.
    QTest::newRow("insert with a short buffer") << Steps {{OpInsert, 0, 6, 31, StatusDataBufferTooShort}};
    QTest::newRow("update after delete") << Steps {{OpGetEqual, 0, 2, all, StatusOk}, {OpDelete, 0, 0, all, StatusOk},
        {OpUpdate, 0, 0, all, StatusInvalidPositioning}, {OpGetEqual, 0, 2, all, StatusKeyNotFound}};
    // 40 bytes is shorter than the 16-byte file part plus 16 bytes for each of the three segments.
    QTest::newRow("stat with a short buffer") << Steps {{OpStat, 0, 0, 40, StatusDataBufferTooShort}};
    // Once closed, the position block is no longer open, so a second Close fails too.
    QTest::newRow("calls after close") << Steps {{OpClose, 0, 0, 0, StatusOk},
        {OpGetFirst, 0, 0, all, StatusFileNotOpen}, {OpClose, 0, 0, 0, StatusFileNotOpen}};
    // 99 is not an operation code, so the engine must reject it.
    QTest::newRow("unknown operation") << Steps {{99, 0, 0, all, StatusInvalidOperation}};
}

// Each step's data buffer is built from its operation. Update sends back the last record read with
// its flag byte raised by one. Insert sends a new fixture record. Get Direct carries a position in
// the first four bytes.
void TestEngine::statusSequences()
{
    QFETCH(Steps, steps);
    const QString path = createFixture(QStringLiteral("sequence.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    // Before any read this stays all zeros, so an Update straight after open sends a zero record
    // with flag 1.
    QByteArray lastRecord(RecordLength, '\0');
    std::uint32_t savedPosition = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        QByteArray key = keyFor(step.keyNumber, step.value);
        QByteArray data(step.dataLength < 0 ? RecordLength : step.dataLength, '\0');
        if (step.operation == Btr::OpUpdate) {
            QByteArray changed = lastRecord;
            // Only the byte outside every key changes, so an update with value 0 moves no key.
            changed[FlagOffset] = static_cast<char>(changed[FlagOffset] + 1);
            if (step.value != 0)
                changed.replace(0, 4, uint32Bytes(static_cast<std::uint32_t>(step.value)));
            // Cutting the record to dataLength is how the short-buffer update rows pass fewer
            // bytes than a record.
            data = changed.left(data.size());
        } else if (step.operation == Btr::OpInsert) {
            data = fixtureRecord(static_cast<std::uint32_t>(step.value), 20200101, "new").left(data.size());
        } else if (step.operation == Btr::OpGetDirect) {
            // Get Direct reads the position from the start of the data buffer. Value 0 takes the
            // one saved by the last successful Get Position.
            data.replace(0, 4, uint32Bytes(step.value == 0 ? savedPosition : static_cast<std::uint32_t>(step.value)));
        }
        const std::int16_t status = file.call(step.operation, data, key, step.keyNumber);
        QVERIFY2(status == step.expected,
            qPrintable(QStringLiteral("step %1: status %2, expected %3").arg(i).arg(status).arg(step.expected)));
        // Get Position returns the position in the first four bytes of data instead of a record.
        if (status == 0 && step.operation == Btr::OpGetPosition)
            std::memcpy(&savedPosition, data.constData(), 4);
        else if ((status == 0 || status == Btr::StatusDataBufferTooShort) && data.size() >= 4
            && step.operation != Btr::OpStat)
            lastRecord = data.leftJustified(RecordLength, '\0', true);
    }
    // The status is not checked, because some rows have already closed the file.
    file.close();
}

// The call layer always announces 255 bytes; a shorter key buffer is checked at the entry.
void TestEngine::keyBufferTooShort()
{
    // The engine is called directly here, bypassing TestBtrFile, so the test can choose the key
    // length announced with each call.
    const QString path = createFixture(QStringLiteral("shortkey.dat"));
    QVERIFY(!path.isEmpty());
    using Entry = short (*)(unsigned short, void *, void *, unsigned int *, void *, unsigned char, char, void *);
    // Adapts the embedded engine to the same signature as the native BTRCALLID entry. The same
    // calls below then run against either back end.
    Entry entry = [](unsigned short op, void *pb, void *data, unsigned int *length, void *key, unsigned char keyLength,
                      char keyNumber, void *clientId) -> short {
        return EmbeddedBtrCall(op, pb, data, length, key, keyLength, static_cast<std::int8_t>(keyNumber), clientId);
    };
    const QString library = qEnvironmentVariable("BELEXA_BTRIEVE_LIBRARY");
    // Constructed even when no library is named; it is only resolved when the environment names
    // one.
    QLibrary native(library);
    if (!library.isEmpty()) {
        entry = reinterpret_cast<Entry>(native.resolve("BTRCALLID"));
        QVERIFY(entry != nullptr);
    }
    // The position block belongs to the test and must stay in place from Open to Close, because
    // every call passes the same one.
    std::uint8_t positionBlock[128] = {};
    QByteArray name = QFile::encodeName(path);
    // Open takes the file name in the key buffer, zero-padded here to the 255 bytes announced.
    name.resize(255, '\0');
    QByteArray data(RecordLength, '\0');
    unsigned int length = 255;
    // All four calls pass the same client id, so they act for one client.
    TClientId clientId = MakeClientId();
    QCOMPARE(entry(Btr::OpOpen, positionBlock, data.data(), &length, name.data(), 255, 0, clientId.bytes), 0);
    QByteArray key = packedDate(20200105);
    length = RecordLength;
    // The date key is 4 bytes, so announcing 3 must be refused before any lookup.
    QCOMPARE(entry(Btr::OpGetEqual, positionBlock, data.data(), &length, key.data(), 3, 1, clientId.bytes),
        Btr::StatusKeyBufferTooShort);
    QCOMPARE(entry(Btr::OpGetEqual, positionBlock, data.data(), &length, key.data(), 4, 1, clientId.bytes), 0);
    // Dates 20200105 belong to records 1 and 3, and Get Equal lands on the earlier-inserted
    // duplicate.
    QCOMPARE(idOf(data), 1u);
    QCOMPARE(entry(Btr::OpClose, positionBlock, data.data(), &length, key.data(), 4, 0, clientId.bytes), 0);
}

// Starts from an empty file with the fixture definition and inserts only the ten dates below.
void TestEngine::dateKeyOrder()
{
    const QString path = m_dir.filePath(QStringLiteral("dates.dat"));
    QCOMPARE(createTestFile(path, RecordLength, fixtureKeys()), 0);
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    // Month and year ends; byte order of the packed date would sort these wrongly.
    const QList<int> dates
        = {20200301, 20191231, 20200131, 20210101, 20200229, 20200201, 20200101, 19991231, 20201231, 20200102};
    std::uint32_t id = 0;
    for (int date : dates) {
        QByteArray record = fixtureRecord(++id, date, "x");
        QByteArray key;
        QCOMPARE(file.call(Btr::OpInsert, record, key, 1), 0);
    }
    QList<int> sorted = dates;
    // Sorting the yyyymmdd integers gives calendar order, which the walk along key 1 must
    // reproduce.
    std::sort(sorted.begin(), sorted.end());
    QList<QByteArray> walked;
    QByteArray record;
    QByteArray key;
    for (std::int16_t status = file.get(Btr::OpGetFirst, record, key, 1, RecordLength); status == 0;
         status = file.get(Btr::OpGetNext, record, key, 1, RecordLength)) {
        walked.append(record.mid(4, 4));
        QCOMPARE(key.left(4), record.mid(4, 4)); // the key value comes back in the key buffer
    }
    QCOMPARE(walked.size(), sorted.size());
    for (int i = 0; i < sorted.size(); ++i)
        QCOMPARE(walked[i], packedDate(sorted[i]));

    // The packed value (2020, month 2, day 30) lies between 29 February and 1 March, so Greater or
    // Equal returns the 1 March record.
    key = packedDate(20200230); // no such day: the next date is 1 March
    QCOMPARE(file.get(Btr::OpGetGreaterOrEqual, record, key, 1, RecordLength), 0);
    QCOMPARE(record.mid(4, 4), packedDate(20200301));
    key = packedDate(20200229);
    // The record strictly before 29 February is 1 February, and Get Previous from there gives 31
    // January.
    QCOMPARE(file.get(Btr::OpGetLessThan, record, key, 1, RecordLength), 0);
    QCOMPARE(record.mid(4, 4), packedDate(20200201));
    QCOMPARE(file.get(Btr::OpGetPrevious, record, key, 1, RecordLength), 0);
    QCOMPARE(record.mid(4, 4), packedDate(20200131));
    QCOMPARE(file.close(), 0);
}

// Address-like key: type (STRING 1) + account (LSTRING 11), unique. Bytes after the counted
// length are not part of the value; a shorter text sorts before the texts it begins.
void TestEngine::countedTextKeyOrder()
{
    const QString path = m_dir.filePath(QStringLiteral("accounts.dat"));
    // Records are 24 bytes with one key of two segments: byte offset 0 (one byte of type) and
    // offsets 1 to 11 (a length byte and up to 10 bytes of text).
    QCOMPARE(createTestFile(path, 24, {{{{1, 1, Btr::TypeString}, {2, 11, Btr::TypeLString}}, false, true}}), 0);
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    // Writes the length byte at offset 1 and the text from offset 2. Any junk follows right after
    // the counted text, inside the field but outside the value. Offset 20 is outside the key.
    auto account = [](char type, const QByteArray &text, const QByteArray &junk = {}) {
        QByteArray record(24, '\0');
        record[0] = type;
        record[1] = static_cast<char>(text.size());
        record.replace(2, text.size(), text);
        record.replace(2 + text.size(), junk.size(), junk);
        record[20] = 'R'; // outside the key
        return record;
    };
    const QList<QByteArray> records = {account('K', "10010"), account('D', "2"), account('D', "10010", "99999"),
        account('D', ""), account('D', "1001", "ZZZ"), account('D', "100100"), account('D', "9999999999")};
    for (QByteArray record : records) {
        QByteArray key;
        QCOMPARE(file.call(Btr::OpInsert, record, key, 0), 0);
    }
    // Same value, other junk after the length: the same key.
    QByteArray again = account('D', "10010", "12345");
    QByteArray key;
    QCOMPARE(file.call(Btr::OpInsert, again, key, 0), Btr::StatusDuplicateKey);

    QList<QByteArray> walked;
    QByteArray record;
    for (std::int16_t status = file.get(Btr::OpGetFirst, record, key, 0, 24); status == 0;
         status = file.get(Btr::OpGetNext, record, key, 0, 24))
        walked.append(record.left(1) + record.mid(2, static_cast<unsigned char>(record[1])));
    // The type byte decides first, so D comes before K. Within D the texts compare byte by byte,
    // and a text that begins a longer one sorts first: "" < "1001" < "10010" < "100100" < "2".
    const QList<QByteArray> expected = {"D", "D1001", "D10010", "D100100", "D2", "D9999999999", "K10010"};
    QCOMPARE(walked, expected);

    // A 12-byte key: type D, count 5, text "10010", then junk the count excludes. It must find the
    // record stored with junk "99999", which sits at offsets 7 to 11 (2 plus 5).
    key = QByteArray("D\x05"
                     "10010"
                     "junk!",
        12);
    QCOMPARE(file.get(Btr::OpGetEqual, record, key, 0, 24), 0);
    QCOMPARE(record.mid(7, 5), QByteArray("99999"));
    // Count 3 gives the value "100", which begins stored values but equals none, so there is no
    // match.
    key = QByteArray("D\x03"
                     "100",
        5);
    QCOMPARE(file.get(Btr::OpGetEqual, record, key, 0, 24), Btr::StatusKeyNotFound);
    // A length byte beyond the field counts the whole field.
    key = QByteArray("D\xC8"
                     "9999999999",
        12);
    QCOMPARE(file.get(Btr::OpGetEqual, record, key, 0, 24), 0);
    QCOMPARE(record[1], char(10));
    QCOMPARE(file.close(), 0);
}

void TestEngine::duplicatesInPositionOrder()
{
    const QString path = m_dir.filePath(QStringLiteral("duplicates.dat"));
    QCOMPARE(createTestFile(path, RecordLength, fixtureKeys()), 0);
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    QList<std::uint32_t> positions;
    for (std::uint32_t id = 1; id <= 6; ++id) {
        // Odd ids get 20200505 and even ids 20200404; every record has the name "dup", so key 2
        // has six duplicates.
        QByteArray record = fixtureRecord(id, id % 2 ? 20200505 : 20200404, "dup");
        QByteArray key;
        QCOMPARE(file.call(Btr::OpInsert, record, key, 1), 0);
        std::uint32_t position = 0;
        QCOMPARE(file.getPosition(position), 0);
        positions.append(position);
    }
    QByteArray record;
    QByteArray key = packedDate(20200505);
    QList<std::uint32_t> ids;
    // The walk stops at the first record with another date or at any non-zero status. That yields
    // only the 20200505 duplicates, which come back in insertion order.
    for (std::int16_t status = file.get(Btr::OpGetEqual, record, key, 1, RecordLength);
         status == 0 && record.mid(4, 4) == packedDate(20200505);
         status = file.get(Btr::OpGetNext, record, key, 1, RecordLength))
        ids.append(idOf(record));
    QCOMPARE(ids, (QList<std::uint32_t> {1, 3, 5}));
    // Backwards through the duplicates of key 2 (all the same name).
    ids.clear();
    // All six records share one name, so Get Last through Get Previous must return them in reverse
    // insertion order.
    for (std::int16_t status = file.get(Btr::OpGetLast, record, key, 2, RecordLength); status == 0;
         status = file.get(Btr::OpGetPrevious, record, key, 2, RecordLength))
        ids.append(idOf(record));
    QCOMPARE(ids, (QList<std::uint32_t> {6, 5, 4, 3, 2, 1}));
    QCOMPARE(file.close(), 0);
}

// Records in date order are 4, 2, 1, 3, 5. The saved position of record 2 is revisited from
// elsewhere, and the path Get Direct sets must follow key 1.
void TestEngine::positionRoundTrip()
{
    const QString path = createFixture(QStringLiteral("positions.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    QByteArray record;
    QByteArray key = packedDate(20200103);
    QCOMPARE(file.get(Btr::OpGetEqual, record, key, 1, RecordLength), 0);
    QCOMPARE(idOf(record), 2u);
    std::uint32_t position = 0;
    QCOMPARE(file.getPosition(position), 0);
    // Moves the current record to record 5 on key 0, so the Get Direct below truly has to return.
    QCOMPARE(file.get(Btr::OpGetLast, record, key, 0, RecordLength), 0);
    QCOMPARE(file.getDirect(position, record, 1, RecordLength), 0);
    QCOMPARE(idOf(record), 2u);
    // Get Direct set the path of key 1: the next date after 3 Jan 2020 is record 1 (5 Jan).
    QCOMPARE(file.get(Btr::OpGetNext, record, key, 1, RecordLength), 0);
    QCOMPARE(idOf(record), 1u);
    QCOMPARE(key.left(4), packedDate(20200105));
    // Get Direct chose key 1, so a Get Next on key 0 counts as a change of key.
    QCOMPARE(file.get(Btr::OpGetNext, record, key, 0, RecordLength), Btr::StatusKeyNumberChanged);

    // The write-back: Get Direct on key 1, Update with key 0, the position stays.
    QCOMPARE(file.getDirect(position, record, 1, RecordLength), 0);
    record[FlagOffset] = 2;
    QCOMPARE(file.call(Btr::OpUpdate, record, key, 0), 0);
    std::uint32_t after = 0;
    QCOMPARE(file.getPosition(after), 0);
    QCOMPARE(after, position);
    QCOMPARE(file.close(), 0);
    QCOMPARE(file.open(path), 0);
    QCOMPARE(file.getDirect(position, record, 0, RecordLength), 0);
    QCOMPARE(record[FlagOffset], char(2));
    QCOMPARE(file.close(), 0);
}

void TestEngine::statReturnsDefinition()
{
    const QString path = createFixture(QStringLiteral("stat.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    // A buffer larger than the definition. After the call its size must equal the definition's,
    // which shows Stat trims the buffer to what it wrote.
    QByteArray stat(1921, '\0');
    QByteArray key;
    QCOMPARE(file.call(Btr::OpStat, stat, key, 0), 0);
    // testFileSpec gives the bytes that create used: a 16-byte file part, then 16 bytes per key
    // segment.
    const QByteArray expected = testFileSpec(RecordLength, fixtureKeys());
    QCOMPARE(stat.size(), expected.size());
    Btr::FileSpec fileSpec;
    std::memcpy(&fileSpec, stat.constData(), sizeof fileSpec);
    QCOMPARE(fileSpec.recordLength, RecordLength);
    QCOMPARE(fileSpec.pageSize, 4096);
    QCOMPARE(fileSpec.keyCount, 3);
    // The five fixture records must be counted.
    QCOMPARE(fileSpec.recordCount, 5u);
    for (int segment = 0; segment < 3; ++segment) {
        Btr::KeySpec want;
        Btr::KeySpec got;
        // Only position, length, flags and extended type are compared. Other bytes of each segment
        // may differ from what create was given.
        std::memcpy(&want, expected.constData() + 16 + 16 * segment, 16);
        std::memcpy(&got, stat.constData() + 16 + 16 * segment, 16);
        QCOMPARE(got.position, want.position);
        QCOMPARE(got.length, want.length);
        QCOMPARE(got.flags, want.flags);
        QCOMPARE(got.extendedType, want.extendedType);
    }
    QCOMPARE(file.close(), 0);
}

// A file may define only the keys it needs, under their own numbers (here 2 and 6).
void TestEngine::manualKeyNumbers()
{
    const QString path = m_dir.filePath(QStringLiteral("manual.dat"));
    // Two keys only: date and name, with no key 0.
    QByteArray fileSpec
        = testFileSpec(RecordLength, {{{{5, 4, Btr::TypeDate}}, true, true}, {{{9, 8, Btr::TypeString}}, true, true}});
    Btr::FileSpec file;
    std::memcpy(&file, fileSpec.constData(), sizeof file);
    // Replaces the whole file-flags field with the manual-key-number flag alone.
    file.fileFlags = Btr::FileManualKeyNumbers;
    fileSpec.replace(0, sizeof file, QByteArray(reinterpret_cast<const char *>(&file), sizeof file));
    // Byte 14 of each 16-byte segment holds its key number: the date key becomes 2 and the name
    // key 6.
    fileSpec[16 + 14] = 2;
    fileSpec[32 + 14] = 6;
    TestBtrFile data;
    QByteArray name = QFile::encodeName(path);
    // Create takes the definition in the data buffer and the file name in the key buffer.
    QCOMPARE(data.call(Btr::OpCreate, fileSpec, name, -1), 0);
    QCOMPARE(data.open(path), 0);
    QByteArray record = fixtureRecord(1, 20200505, "7");
    QByteArray key;
    // Insert names key 6, which must exist under that number.
    QCOMPARE(data.call(Btr::OpInsert, record, key, 6), 0);
    key = packedDate(20200505);
    QCOMPARE(data.get(Btr::OpGetEqual, record, key, 2, RecordLength), 0);
    key = keyFor(2, 7);
    QCOMPARE(data.get(Btr::OpGetEqual, record, key, 6, RecordLength), 0);
    // With manual numbers, key 0 is not defined, so it is an invalid key number.
    QCOMPARE(data.get(Btr::OpGetFirst, record, key, 0, RecordLength), Btr::StatusInvalidKeyNumber);
    QByteArray stat(100, '\0');
    QCOMPARE(data.call(Btr::OpStat, stat, key, 0), 0);
    // Stat must report the chosen numbers back at the same offsets they were written.
    QCOMPARE(int(stat[16 + 14]), 2);
    QCOMPARE(int(stat[32 + 14]), 6);
    QCOMPARE(data.close(), 0);
}

void TestEngine::createRefusesBadDefinitions_data()
{
    QTest::addColumn<int>("keyPosition");
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");
    // Positions are 1-based, so a 4-byte key at position 30 would need bytes up to position 33 of
    // a 32-byte record.
    QTest::newRow("key beyond the record") << 30 << 4 << int(Btr::TypeString) << int(Btr::StatusInvalidKeyPosition);
    QTest::newRow("position zero") << 0 << 4 << int(Btr::TypeString) << int(Btr::StatusInvalidKeyPosition);
    QTest::newRow("date of three bytes") << 1 << 3 << int(Btr::TypeDate) << int(Btr::StatusInvalidKeyLength);
    QTest::newRow("integer of three bytes") << 1 << 3 << int(Btr::TypeInteger) << int(Btr::StatusInvalidKeyLength);
    // An unknown type is reported as an invalid key length, not as a separate status.
    QTest::newRow("unknown type") << 1 << 4 << 99 << int(Btr::StatusInvalidKeyLength);
}

// A refused create must leave neither the file nor any companion file whose name starts with it.
void TestEngine::createRefusesBadDefinitions()
{
    QFETCH(int, keyPosition);
    QFETCH(int, keyLength);
    QFETCH(int, type);
    QFETCH(int, expected);
    const QString path = m_dir.filePath(QStringLiteral("bad.dat"));
    QCOMPARE(createTestFile(
                 path, RecordLength, {{{{keyPosition, keyLength, static_cast<std::uint8_t>(type)}}, false, true}}),
        expected);
    QVERIFY(!QFile::exists(path));
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("bad.dat*")});
    QCOMPARE(left, QStringList());

    // An existing file is never replaced.
    const QString existing = createFixture(QStringLiteral("existing.dat"));
    QVERIFY(!existing.isEmpty());
    const QByteArray before = fileHash(existing);
    QCOMPARE(createTestFile(existing, RecordLength, fixtureKeys()), Btr::StatusFileExists);
    QCOMPARE(fileHash(existing), before);
}

void TestEngine::foreignFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // 8192 bytes from a linear congruential generator with a fixed seed, so every run tests the
    // same bytes. Each byte takes bits 16 to 23 of the state.
    QByteArray random(8192, '\0');
    quint32 seed = 12345;
    for (char &byte : random) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    QTest::newRow("random bytes") << random;
    QTest::newRow("empty file") << QByteArray();
    // First page of a Btrieve 6 file: page header "FC", format version, page size, counts.
    QByteArray btrieve(4096, '\0');
    btrieve.replace(0, 4, QByteArray("FC\0\0", 4));
    btrieve[6] = 0x60;
    btrieve[8] = 0x00;
    btrieve[9] = 0x10;
    btrieve.replace(0x1E, 4, QByteArray("\xDC\x00\x01\x00", 4));
    QTest::newRow("btrieve first page") << btrieve;
    // The content stays empty here; foreignFiles builds it at run time for tags starting with
    // "sqlite".
    QTest::newRow("sqlite database of someone else") << QByteArray();
}

void TestEngine::foreignFiles()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("foreign.dat"));
    // Removes the previous row's file so the written content is the only content.
    QFile::remove(path);
    if (QByteArray(QTest::currentDataTag()).startsWith("sqlite")) {
        // A valid SQLite file, but not one of the engine's.
        QVERIFY(createFixture(QStringLiteral("foreign-src.dat")).size() > 0);
        QFile source(m_dir.filePath(QStringLiteral("foreign-src.dat")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        content = source.readAll();
        // Zeroing the SQLite header's application id (offset 68) turns a real engine file into a
        // valid SQLite database the engine does not claim.
        content.replace(68, 4, QByteArray(4, '\0')); // application id
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    TestBtrFile data;
    // The open is refused, and the position block stays closed, as the next call shows.
    QCOMPARE(data.open(path), Btr::StatusNotEngineFile);
    QByteArray record;
    QByteArray key;
    QCOMPARE(data.get(Btr::OpGetFirst, record, key, 0, RecordLength), Btr::StatusFileNotOpen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Refusing the open must not change the file's content.
    QCOMPARE(file.readAll(), content);
    // Refusing the open must not leave a write-ahead log beside the file.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
}

// A definition changed behind the engine's back is refused at open, before any key is
// extracted from a record with it.
void TestEngine::tamperedDefinition_data()
{
    QTest::addColumn<QByteArray>("sql");
    // Forty more segment rows are added to key 2 through a recursive count from 1 to 40; the row
    // name counts the result as a 320-byte key.
    QTest::newRow("key of 320 bytes") << QByteArray(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
        "INSERT INTO key_segments SELECT 2, i, 8, 8, 0, 0 FROM n");
    QTest::newRow("segment past the record end")
        << QByteArray("UPDATE key_segments SET offset = 30 WHERE key_number = 2");
    QTest::newRow("offset at the int limit")
        << QByteArray("UPDATE key_segments SET offset = 2147483647 WHERE key_number = 2");
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits would give 1, a harmless-looking offset.
    // The engine must refuse the full value.
    QTest::newRow("offset beyond 32 bits")
        << QByteArray("UPDATE key_segments SET offset = 4294967297 WHERE key_number = 2");
    QTest::newRow("negative length") << QByteArray("UPDATE key_segments SET length = -8 WHERE key_number = 2");
    QTest::newRow("record length 0") << QByteArray("UPDATE file_definition SET record_length = 0");
    QTest::newRow("record length 70000") << QByteArray("UPDATE file_definition SET record_length = 70000");
    QTest::newRow("key number 200") << QByteArray("UPDATE key_segments SET key_number = 200 WHERE key_number = 2");
    QTest::newRow("negative key number") << QByteArray("UPDATE key_segments SET key_number = -1 WHERE key_number = 2");
    QTest::newRow("keys missing from the definition") << QByteArray("DELETE FROM key_segments WHERE key_number = 2");
}

// The definition is changed through SQLite directly, on a fixture file. The engine must refuse the
// open and must not rewrite the file while refusing.
void TestEngine::tamperedDefinition()
{
    QFETCH(QByteArray, sql);
    const QString path = createFixture(QStringLiteral("tampered.dat"));
    QVERIFY(!path.isEmpty());
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int result = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    // The connection is closed before the result is checked, so a failing QCOMPARE does not leave
    // it open.
    sqlite3_close(db);
    QCOMPARE(result, SQLITE_OK);
    const QByteArray before = fileHash(path);
    TestBtrFile file;
    QCOMPARE(file.open(path), Btr::StatusNotEngineFile);
    QCOMPARE(fileHash(path), before);
}

// An index whose entries are out of order (found by the fuzzer) once sent Get Previous round in
// a circle; every walk must end, and the damage must show as status 2.
void TestEngine::damagedIndexEndsWalk()
{
    const QString path = m_dir.filePath(QStringLiteral("damaged-index.dat"));
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(BELEXA_FUZZ_CORPUS_DIR "/engineopen/index-out-of-order.db"), path));
    // Gives the copy owner read and write permission, so the open below does not depend on the
    // corpus file's own permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TestBtrFile file;
    QCOMPARE(file.open(path), Btr::StatusOk);
    bool damageReported = false;
    // Each of the three keys is walked forwards from its first entry and backwards from its last.
    for (std::int8_t keyNumber = 0; keyNumber < 3; ++keyNumber) {
        for (const auto &[first, step] :
            {std::pair(Btr::OpGetFirst, Btr::OpGetNext), std::pair(Btr::OpGetLast, Btr::OpGetPrevious)}) {
            QByteArray record;
            QByteArray key;
            std::int16_t status = file.get(first, record, key, keyNumber, 220);
            int steps = 0;
            // The walk is capped at 100 steps. Reaching the cap means the walk did not end on its
            // own.
            while (status == Btr::StatusOk && ++steps < 100)
                status = file.get(step, record, key, keyNumber, 220);
            QVERIFY2(steps < 100, qPrintable(QStringLiteral("key %1 walks in a circle").arg(keyNumber)));
            // A walk may end only at the end of the file or with the I/O error status.
            QVERIFY(status == Btr::StatusEndOfFile || status == Btr::StatusIoError);
            damageReported = damageReported || status == Btr::StatusIoError;
        }
    }
    // At least one of the six walks must meet the damage and report it.
    QVERIFY(damageReported);
    QCOMPARE(file.close(), Btr::StatusOk);
}

void TestEngine::missingFile()
{
    // A missing folder and a missing file both give StatusFileNotFound, and the open creates
    // neither.
    TestBtrFile file;
    QCOMPARE(file.open(m_dir.filePath(QStringLiteral("nowhere/KL_REA_1.DAT"))), Btr::StatusFileNotFound);
    QCOMPARE(file.open(m_dir.filePath(QStringLiteral("missing.dat"))), Btr::StatusFileNotFound);
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing.dat"))));
}

void TestEngine::readOnlyFile_data()
{
    QTest::addColumn<bool>("writeProtected");
    QTest::addColumn<int>("mode");
    // Two ways to be read-only: the file's own permissions with normal mode 0, or a writable file
    // opened with the read-only mode.
    QTest::newRow("write-protected file") << true << 0;
    QTest::newRow("read-only open mode") << false << int(Btr::OpenReadOnly);
}

void TestEngine::readOnlyFile()
{
    QFETCH(bool, writeProtected);
    QFETCH(int, mode);
    const QString path = createFixture(QStringLiteral("readonly.dat"));
    QVERIFY(!path.isEmpty());
    if (writeProtected)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = fileHash(path);
    TestBtrFile file;
    QCOMPARE(file.open(path, static_cast<std::int8_t>(mode)), 0);
    QByteArray record;
    QByteArray key;
    QCOMPARE(file.get(Btr::OpGetFirst, record, key, 0, RecordLength), 0);
    record[FlagOffset] = 9;
    // Reading works but writing does not, for both rows alike.
    QCOMPARE(file.call(Btr::OpUpdate, record, key, 0), Btr::StatusAccessDenied);
    QByteArray fresh = fixtureRecord(42, 20200101, "ro");
    QCOMPARE(file.call(Btr::OpInsert, fresh, key, 0), Btr::StatusAccessDenied);
    QCOMPARE(file.get(Btr::OpGetFirst, record, key, 0, RecordLength), 0);
    // The refused update must not have changed the stored record.
    QCOMPARE(record[FlagOffset], char(0));
    QCOMPARE(file.close(), 0);
    QCOMPARE(fileHash(path), before);
    // Restores owner read and write permission on the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A folder that cannot be written (here a read-only mount, or a folder without write permission
// for other users than root): the file is listed as usual, every write gives 46.
void TestEngine::readOnlyFolder()
{
    const QString folder = m_dir.filePath(QStringLiteral("rofolder"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/data.dat");
    QVERIFY(QFile::copy(createFixture(QStringLiteral("rosource.dat")), path));
    const QByteArray before = fileHash(path);
    // Running as root bypasses the folder permission check, so a read-only bind mount is used
    // instead. If the bind fails, the test is skipped.
    const bool root = geteuid() == 0;
    if (root) {
        if (QProcess::execute(QStringLiteral("mount"), {"--bind", folder, folder}) != 0)
            QSKIP("needs a read-only mount, which this environment does not allow");
        QProcess::execute(QStringLiteral("mount"), {"-o", "remount,bind,ro", folder});
    } else {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Undoes the mount or restores write permission on any exit, including a failed QCOMPARE that
    // returns early.
    const auto restore = qScopeGuard([&] {
        if (root)
            QProcess::execute(QStringLiteral("umount"), {folder});
        else
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    QByteArray record;
    QByteArray key;
    int count = 0;
    // A full walk on key 1 must list all five fixture records, showing that reading works in the
    // read-only folder.
    for (std::uint16_t op = Btr::OpGetFirst; file.get(op, record, key, 1, RecordLength) == 0; op = Btr::OpGetNext)
        ++count;
    QCOMPARE(count, 5);
    QCOMPARE(file.get(Btr::OpGetFirst, record, key, 0, RecordLength), 0);
    record[FlagOffset] = 2;
    QCOMPARE(file.call(Btr::OpUpdate, record, key, 0), Btr::StatusAccessDenied);
    QByteArray fresh = fixtureRecord(42, 20200101, "ro");
    QCOMPARE(file.call(Btr::OpInsert, fresh, key, 0), Btr::StatusAccessDenied);
    QCOMPARE(file.close(), 0);
    // Neither refused write may have changed the file's bytes.
    QCOMPARE(fileHash(path), before);
}

// Another user changed the record between read and update: the later update is refused.
void TestEngine::recordConflict()
{
    const QString path = createFixture(QStringLiteral("conflict.dat"));
    QVERIFY(!path.isEmpty());
    // Two position blocks on the same file, standing for two users.
    TestBtrFile first;
    TestBtrFile second;
    QCOMPARE(first.open(path), 0);
    QCOMPARE(second.open(path), 0);
    QByteArray a;
    QByteArray b;
    QByteArray key = uint32Bytes(4);
    QCOMPARE(first.get(Btr::OpGetEqual, a, key, 0, RecordLength), 0);
    // The key buffer is set again before each read, because each get may write into it.
    key = uint32Bytes(4);
    QCOMPARE(second.get(Btr::OpGetEqual, b, key, 0, RecordLength), 0);
    a[FlagOffset] = 1;
    b[FlagOffset] = 2;
    QCOMPARE(first.call(Btr::OpUpdate, a, key, 0), 0);
    // The second block's record was read before the first block's update, so writing it back is
    // refused.
    QCOMPARE(second.call(Btr::OpUpdate, b, key, 0), Btr::StatusRecordConflict);
    key = uint32Bytes(4);
    QCOMPARE(second.get(Btr::OpGetEqual, b, key, 0, RecordLength), 0);
    // Reading again shows the first block's change, which the refused update did not overwrite.
    QCOMPARE(b[FlagOffset], char(1));
    QCOMPARE(first.close(), 0);
    QCOMPARE(second.close(), 0);
}

// Every read sees what others committed before it, however quickly reads follow each other.
void TestEngine::readsSeeOthersCommits()
{
    const QString path = createFixture(QStringLiteral("others.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile reader;
    TestBtrFile readOnly;
    QCOMPARE(reader.open(path), 0);
    QCOMPARE(readOnly.open(path, Btr::OpenReadOnly), 0);
    OutsideWriter other(path);
    QByteArray record;
    QByteArray key;
    // Twenty rounds: each time another connection commits a new flag, and the very next read of
    // both blocks must see it, with no pause in between.
    for (char flag = 1; flag <= 20; ++flag) {
        key = uint32Bytes(4);
        QCOMPARE(reader.get(Btr::OpGetEqual, record, key, 0, RecordLength), 0);
        QCOMPARE(record[FlagOffset], char(flag - 1));
        QVERIFY(other.setFlag(4, flag));
        key = uint32Bytes(4);
        QCOMPARE(reader.get(Btr::OpGetEqual, record, key, 0, RecordLength), 0);
        QCOMPARE(record[FlagOffset], flag);
        key = uint32Bytes(4);
        QCOMPARE(readOnly.get(Btr::OpGetEqual, record, key, 0, RecordLength), 0);
        QCOMPARE(record[FlagOffset], flag);
    }
    // A walk in key order sees a change made to the record ahead of it, and the own process's
    // update through another block.
    TestBtrFile writer;
    QCOMPARE(writer.open(path), 0);
    key = uint32Bytes(1);
    QCOMPARE(reader.get(Btr::OpGetEqual, record, key, 0, RecordLength), 0);
    QVERIFY(other.setFlag(2, 42));
    // The reader sits on record 1, so Get Next reads record 2 fresh and returns the flag committed
    // after positioning.
    QCOMPARE(reader.get(Btr::OpGetNext, record, key, 0, RecordLength), 0);
    QCOMPARE(idOf(record), 2u);
    QCOMPARE(record[FlagOffset], char(42));
    QByteArray own;
    QByteArray ownKey = uint32Bytes(3);
    QCOMPARE(writer.get(Btr::OpGetEqual, own, ownKey, 0, RecordLength), 0);
    own[FlagOffset] = 43;
    QCOMPARE(writer.call(Btr::OpUpdate, own, ownKey, 0), 0);
    QCOMPARE(reader.get(Btr::OpGetNext, record, key, 0, RecordLength), 0);
    QCOMPARE(record[FlagOffset], char(43));
    // The reader writes itself right after reading.
    record[FlagOffset] = 44;
    // Record 3 was changed by another block before the reader read it, so the reader's own read is
    // current and its update must succeed.
    QCOMPARE(reader.call(Btr::OpUpdate, record, key, 0), 0);
    key = uint32Bytes(3);
    QCOMPARE(readOnly.get(Btr::OpGetEqual, record, key, 0, RecordLength), 0);
    QCOMPARE(record[FlagOffset], char(44));
    QCOMPARE(writer.close(), 0);
    QCOMPARE(readOnly.close(), 0);
    QCOMPARE(reader.close(), 0);
}

// A reader that pauses while its file stays open keeps nothing that stops others from
// checkpointing and emptying the write-ahead log.
void TestEngine::pausedReaderLetsLogBeEmptied()
{
    // Reads records 1 and 2 on key 0 and stays positioned on record 2 while another connection
    // commits. The log must still be emptied, and the walk must go on to record 3.
    const QString path = createFixture(QStringLiteral("paused.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile reader;
    QCOMPARE(reader.open(path), 0);
    OutsideWriter other(path);
    QVERIFY(other.setFlag(5, 1));
    QByteArray record;
    QByteArray key;
    QCOMPARE(reader.get(Btr::OpGetFirst, record, key, 0, RecordLength), 0);
    QCOMPARE(reader.get(Btr::OpGetNext, record, key, 0, RecordLength), 0);
    QVERIFY(other.setFlag(5, 2));
    // QTRY_VERIFY_WITH_TIMEOUT repeats the checkpoint until it succeeds or 2000 ms pass.
    QTRY_VERIFY_WITH_TIMEOUT(other.truncateLog(), 2000);
    // A successful truncate leaves a zero-length write-ahead log file.
    QCOMPARE(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    QCOMPARE(reader.get(Btr::OpGetNext, record, key, 0, RecordLength), 0);
    QCOMPARE(idOf(record), 3u);
    QCOMPARE(reader.close(), 0);
}

void TestEngine::versionAndStop()
{
    // Only the first version entry in the 15-byte buffer is checked.
    std::uint8_t version[15];
    QCOMPARE(BtrVersion(version), 0);
    Btr::VersionEntry first;
    std::memcpy(&first, version, sizeof first);
    QCOMPARE(first.version, Btr::EmbeddedVersion);
    QCOMPARE(first.revision, Btr::EmbeddedRevision);
    QCOMPARE(first.platform, Btr::EmbeddedPlatform);

    const QString path = createFixture(QStringLiteral("stop.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    // After BtrStop the block that was open is no longer usable, so it gets StatusFileNotOpen.
    QCOMPARE(BtrStop(), 0);
    QByteArray record;
    QByteArray key;
    QCOMPARE(file.get(Btr::OpGetFirst, record, key, 0, RecordLength), Btr::StatusFileNotOpen);
    // The engine can still be used after the stop: the same block opens and reads again.
    QCOMPARE(file.open(path), 0);
    QCOMPARE(file.get(Btr::OpGetFirst, record, key, 0, RecordLength), 0);
    QCOMPARE(file.close(), 0);
}

void TestEngine::unusableLibrary_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("reason");
    // A path to a library that does not exist, and a real shared library that has no BTRCALLID
    // entry. The reason is a phrase the error text must contain.
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("libnothere.so")) << QStringLiteral("kann nicht geladen");
    QTest::newRow("without entry") << QLibraryInfo::path(QLibraryInfo::LibrariesPath)
            + QStringLiteral("/libQt6Core.so.6")
                                   << QStringLiteral("keinen Einstieg BTRCALLID");
}

void TestEngine::unusableLibrary()
{
    QFETCH(QString, library);
    QFETCH(QString, reason);
    // Saves the environment variable so it can be put back however this row turns out.
    const QByteArray saved = qgetenv("BELEXA_BTRIEVE_LIBRARY");
    qputenv("BELEXA_BTRIEVE_LIBRARY", QFile::encodeName(library));
    // Drops the current back end so the next call loads the library named above.
    BtrResetBackendForTests();
    const QString path = createFixture(QStringLiteral("unused.dat"));
    TestBtrFile file;
    const std::int16_t status = file.open(m_dir.filePath(QStringLiteral("sequence.dat")));
    const QString error = BtrBackendError();
    const QString description = BtrBackendDescription();
    std::uint8_t version[15];
    const std::int16_t versionStatus = BtrVersion(version);
    // The environment and the back end are restored before any check. A failing QCOMPARE returns
    // early, so checking first could leave later tests on the broken back end.
    if (saved.isEmpty())
        qunsetenv("BELEXA_BTRIEVE_LIBRARY");
    else
        qputenv("BELEXA_BTRIEVE_LIBRARY", saved);
    BtrResetBackendForTests();
    // createFixture returns an empty path when create fails, which shows nothing was created
    // through the failed back end.
    QVERIFY(path.isEmpty()); // nothing was created through the failed back end
    QCOMPARE(status, Btr::StatusEngineNotLoaded);
    QCOMPARE(versionStatus, Btr::StatusEngineNotLoaded);
    QCOMPARE(description, library);
    // The error must name both the library and the reason for this row.
    QVERIFY2(error.contains(library) && error.contains(reason), qPrintable(error));
}

// TestEngine declares Q_OBJECT in this source file, so the moc output is included at the end.
BELEXA_TEST_MAIN(TestEngine)
#include "tst_engine.moc"
