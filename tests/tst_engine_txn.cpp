// Engine transactions through the call layer: End commits every file's writes at once, Abort
// and a failed End leave every file as before, what another writer meets during a transaction,
// statuses of misplaced transaction calls. Runs once per back end (see tests/nativelib);
// tst_engine_crash kills a writer inside one.
#include "TestMain.h"
#include "support/BtrTestFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr int RecordLength = 16;

// id (key 0, unique), name (key 1, duplicates, modifiable).
std::vector<TestKey> fixtureKeys()
{
    return {{{{1, 4, Btr::TypeUnsignedBinary}}, false, false}, {{{5, 8, Btr::TypeString}}, true, true}};
}

QByteArray idKey(std::uint32_t id)
{
    return QByteArray(reinterpret_cast<const char *>(&id), 4);
}

QByteArray record(std::uint32_t id, const QByteArray &name)
{
    QByteArray bytes(RecordLength, '\0');
    bytes.replace(0, 4, idKey(id));
    bytes.replace(4, 8, name.leftJustified(8, ' ', true));
    return bytes;
}

// Every record in key 0 order, as "id:name" with the name trimmed.
QStringList contents(const QString &path)
{
    TestBtrFile file;
    if (file.open(path) != 0)
        return {QStringLiteral("<open failed>")};
    QStringList rows;
    QByteArray data;
    QByteArray key;
    for (std::int16_t status = file.get(Btr::OpGetFirst, data, key, 0, RecordLength); status == 0;
         status = file.get(Btr::OpGetNext, data, key, 0, RecordLength)) {
        std::uint32_t id = 0;
        std::memcpy(&id, data.constData(), 4);
        rows << QStringLiteral("%1:%2").arg(id).arg(QString::fromLatin1(data.mid(4, 8).trimmed()));
    }
    file.close();
    return rows;
}

// Records as another process sees them: a connection of its own, outside this engine.
int committedCount(const QString &path)
{
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM records", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// Another writer on the file, outside this engine and without waiting for locks: changes the
// bytes after the keys of the record at position 1. Returns SQLite's result.
int foreignUpdate(const QString &path)
{
    sqlite3 *db = nullptr;
    int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK)
        result = sqlite3_exec(db, "UPDATE records SET data = substr(data, 1, 12) || X'FFFFFFFF' WHERE pos = 1", nullptr,
            nullptr, nullptr);
    sqlite3_close(db);
    return result;
}

QByteArray readRecord(TestBtrFile &file, std::uint32_t id)
{
    QByteArray data;
    QByteArray key = idKey(id);
    return file.get(Btr::OpGetEqual, data, key, 0, RecordLength) == 0 ? data : QByteArray("<not found>");
}

} // namespace

class TestEngineTxn : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void endCommitsAllFiles();
    void abortRestoresAllFiles();
    void failedWriteKeepsTransaction();
    void writeAfterReads_data();
    void writeAfterReads();
    void concurrentReadsOneSnapshot();
    void getNextWalkFollowsWrites();
    void misplacedCalls_data();
    void misplacedCalls();

private:
    QString createFixture(const QString &name);

    QTemporaryDir m_dir;
};

void TestEngineTxn::init()
{
    QVERIFY(m_dir.isValid());
}

// No test leaves a transaction behind for the next one.
void TestEngineTxn::cleanup()
{
    testTransaction(Btr::OpAbortTransaction);
}

QString TestEngineTxn::createFixture(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    if (createTestFile(path, RecordLength, fixtureKeys()) != 0)
        return {};
    TestBtrFile file;
    if (file.open(path) != 0)
        return {};
    for (std::uint32_t id = 1; id <= 3; ++id) {
        QByteArray data = record(id, "OLD" + QByteArray::number(id));
        QByteArray key;
        if (file.call(Btr::OpInsert, data, key, 0) != 0)
            return {};
    }
    return file.close() == 0 ? path : QString();
}

// Inserts, updates and deletes in two files; a second block on the same file reads them before
// End; nobody outside sees them before End; End makes all of them permanent.
void TestEngineTxn::endCommitsAllFiles()
{
    const QString first = createFixture(QStringLiteral("first.dat"));
    const QString second = createFixture(QStringLiteral("second.dat"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    TestBtrFile a;
    TestBtrFile b;
    TestBtrFile reader;
    QCOMPARE(a.open(first), 0);
    QCOMPARE(b.open(second), 0);
    QCOMPARE(reader.open(first), 0);

    QCOMPARE(testTransaction(Btr::OpBeginTransaction), 0);
    QByteArray data = record(4, "NEW4");
    QByteArray key;
    QCOMPARE(a.call(Btr::OpInsert, data, key, 0), 0);
    key = idKey(2);
    QCOMPARE(a.get(Btr::OpGetEqual, data, key, 0, RecordLength), 0);
    data.replace(4, 8, QByteArray("CHANGED2"));
    QCOMPARE(a.call(Btr::OpUpdate, data, key, 0), 0);
    key = idKey(1);
    QCOMPARE(b.get(Btr::OpGetEqual, data, key, 0, RecordLength), 0);
    QCOMPARE(b.call(Btr::OpDelete, data, key, 0), 0);

    key = idKey(4);
    QCOMPARE(reader.get(Btr::OpGetEqual, data, key, 0, RecordLength), 0);
    key = QByteArray("CHANGED2");
    QCOMPARE(reader.get(Btr::OpGetEqual, data, key, 1, RecordLength), 0);
    QCOMPARE(committedCount(first), 3);
    QCOMPARE(committedCount(second), 3);

    QCOMPARE(testTransaction(Btr::OpEndTransaction), 0);
    QCOMPARE(committedCount(first), 4);
    QCOMPARE(committedCount(second), 2);
    QCOMPARE(a.close(), 0);
    QCOMPARE(b.close(), 0);
    QCOMPARE(reader.close(), 0);
    QCOMPARE(contents(first), QStringList({"1:OLD1", "2:CHANGED2", "3:OLD3", "4:NEW4"}));
    QCOMPARE(contents(second), QStringList({"2:OLD2", "3:OLD3"}));
}

// Abort undoes every write of the transaction, in every file, also in a file closed before it.
void TestEngineTxn::abortRestoresAllFiles()
{
    const QString first = createFixture(QStringLiteral("first.dat"));
    const QString second = createFixture(QStringLiteral("second.dat"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    TestBtrFile a;
    TestBtrFile b;
    QCOMPARE(a.open(first), 0);
    QCOMPARE(b.open(second), 0);
    QCOMPARE(testTransaction(Btr::OpBeginTransaction + Btr::ConcurrentTransaction), 0);
    QByteArray data = record(9, "NEW9");
    QByteArray key;
    QCOMPARE(a.call(Btr::OpInsert, data, key, 0), 0);
    key = idKey(3);
    QCOMPARE(a.get(Btr::OpGetEqual, data, key, 0, RecordLength), 0);
    QCOMPARE(a.call(Btr::OpDelete, data, key, 0), 0);
    key = idKey(1);
    QCOMPARE(b.get(Btr::OpGetEqual, data, key, 0, RecordLength), 0);
    data.replace(4, 8, QByteArray("CHANGED1"));
    QCOMPARE(b.call(Btr::OpUpdate, data, key, 0), 0);
    QCOMPARE(b.close(), 0);
    QCOMPARE(testTransaction(Btr::OpAbortTransaction), 0);
    QCOMPARE(a.close(), 0);
    const QStringList before {"1:OLD1", "2:OLD2", "3:OLD3"};
    QCOMPARE(contents(first), before);
    QCOMPARE(contents(second), before);
}

// A refused write (duplicate key) undoes only itself; the transaction's other writes stay.
void TestEngineTxn::failedWriteKeepsTransaction()
{
    const QString path = createFixture(QStringLiteral("dup.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    QCOMPARE(testTransaction(Btr::OpBeginTransaction), 0);
    QByteArray data = record(5, "NEW5");
    QByteArray key;
    QCOMPARE(file.call(Btr::OpInsert, data, key, 0), 0);
    data = record(2, "DUP2");
    QCOMPARE(file.call(Btr::OpInsert, data, key, 0), Btr::StatusDuplicateKey);
    data = record(6, "NEW6");
    QCOMPARE(file.call(Btr::OpInsert, data, key, 0), 0);
    QCOMPARE(testTransaction(Btr::OpEndTransaction), 0);
    QCOMPARE(file.close(), 0);
    QCOMPARE(contents(path), QStringList({"1:OLD1", "2:OLD2", "3:OLD3", "5:NEW5", "6:NEW6"}));
}

void TestEngineTxn::writeAfterReads_data()
{
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("foreignResult");
    // Exclusive: the first read took the write lock, the other writer is refused.
    QTest::newRow("exclusive") << int(Btr::OpBeginTransaction) << SQLITE_BUSY;
    // Concurrent: reads hold only a snapshot; the other writer commits, which makes the
    // snapshot stale. The write afterwards must still succeed.
    QTest::newRow("concurrent") << Btr::OpBeginTransaction + Btr::ConcurrentTransaction << SQLITE_OK;
}

// Reads, another writer's attempt, then an Update of a record it did not touch: the Update and
// End succeed, and the file holds both writers' changes that were allowed.
void TestEngineTxn::writeAfterReads()
{
    QFETCH(int, begin);
    QFETCH(int, foreignResult);
    const QString path = createFixture(QStringLiteral("locks.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    QCOMPARE(testTransaction(std::uint16_t(begin)), 0);
    QByteArray data = readRecord(file, 2);
    QCOMPARE(data, record(2, "OLD2"));
    QCOMPARE(foreignUpdate(path), foreignResult);
    data.replace(4, 8, QByteArray("CHANGED2"));
    QByteArray key;
    QCOMPARE(file.call(Btr::OpUpdate, data, key, 0), 0);
    QCOMPARE(testTransaction(Btr::OpEndTransaction), 0);
    QCOMPARE(readRecord(file, 2), record(2, "CHANGED2"));
    const bool foreignWritten = readRecord(file, 1).endsWith("\xFF\xFF\xFF\xFF");
    QCOMPARE(foreignWritten, foreignResult == SQLITE_OK);
    // The lock is gone with End.
    QCOMPARE(foreignUpdate(path), SQLITE_OK);
    QCOMPARE(file.close(), 0);
}

// Another process commits while a concurrent transaction reads: it is not held up, the
// transaction's reads still see the state of their first read, and after End the commit shows.
void TestEngineTxn::concurrentReadsOneSnapshot()
{
    const QString path = createFixture(QStringLiteral("snapshot.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    QCOMPARE(testTransaction(Btr::OpBeginTransaction + Btr::ConcurrentTransaction), 0);
    QCOMPARE(readRecord(file, 1), record(1, "OLD1"));

    QProcess writer;
    writer.start(QStringLiteral(BELEXA_ENGINE_WRITER), {path, QString::number(RecordLength), QStringLiteral("pass")});
    QVERIFY(writer.waitForFinished(30000));
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(readRecord(file, 1), record(1, "OLD1"));
    QCOMPARE(readRecord(file, 3), record(3, "OLD3"));

    QCOMPARE(testTransaction(Btr::OpEndTransaction), 0);
    const std::uint32_t generation = 1;
    for (std::uint32_t id = 1; id <= 3; ++id) {
        const QByteArray data = readRecord(file, id);
        QCOMPARE(data.size(), RecordLength);
        QCOMPARE(std::memcmp(data.constData() + 4, &generation, 4), 0);
    }
    QCOMPARE(file.close(), 0);
}

// Get Next inside a transaction steps one statement on; a write through another block of the
// same file must be seen by the next Get Next, and End must leave no snapshot behind.
void TestEngineTxn::getNextWalkFollowsWrites()
{
    const QString path = createFixture(QStringLiteral("walk.dat"));
    QVERIFY(!path.isEmpty());
    TestBtrFile walker;
    TestBtrFile writer;
    QCOMPARE(walker.open(path), 0);
    QCOMPARE(writer.open(path), 0);
    const auto nameAt = [&](std::uint16_t operation) {
        QByteArray data;
        QByteArray key;
        const std::int16_t status = walker.get(operation, data, key, 1, RecordLength);
        return status == 0 ? QString::fromLatin1(data.mid(4, 8).trimmed()) : QStringLiteral("status %1").arg(status);
    };
    QCOMPARE(testTransaction(Btr::OpBeginTransaction + Btr::ConcurrentTransaction), 0);
    QCOMPARE(nameAt(Btr::OpGetFirst), QStringLiteral("OLD1"));
    QCOMPARE(nameAt(Btr::OpGetNext), QStringLiteral("OLD2"));
    QByteArray inserted = record(4, "OLD25");
    QByteArray key;
    QCOMPARE(writer.call(Btr::OpInsert, inserted, key, 0), 0);
    QCOMPARE(nameAt(Btr::OpGetNext), QStringLiteral("OLD25"));
    QByteArray moved = readRecord(writer, 3);
    moved.replace(4, 8, QByteArray("AAA     "));
    QCOMPARE(writer.call(Btr::OpUpdate, moved, key, 0), 0);
    QCOMPARE(nameAt(Btr::OpGetNext), QStringLiteral("status %1").arg(Btr::StatusEndOfFile));
    QCOMPARE(nameAt(Btr::OpGetFirst), QStringLiteral("AAA"));
    QCOMPARE(nameAt(Btr::OpGetNext), QStringLiteral("OLD1"));
    QCOMPARE(testTransaction(Btr::OpEndTransaction), 0);
    // The walk stood on a record at End; another process's commit must show at once after it,
    // also to the other block, which shares the walker's connection.
    QCOMPARE(foreignUpdate(path), SQLITE_OK);
    QVERIFY(readRecord(writer, 1).endsWith("\xFF\xFF\xFF\xFF"));
    QCOMPARE(walker.close(), 0);
    QCOMPARE(writer.close(), 0);
}

void TestEngineTxn::misplacedCalls_data()
{
    QTest::addColumn<QList<int>>("operations");
    QTest::addColumn<QList<int>>("statuses");
    const int begin = Btr::OpBeginTransaction;
    const int end = Btr::OpEndTransaction;
    const int abort = Btr::OpAbortTransaction;
    const int concurrent = begin + Btr::ConcurrentTransaction;
    QTest::newRow("End without Begin") << QList<int> {end} << QList<int> {Btr::StatusNoTransaction};
    QTest::newRow("Abort without Begin") << QList<int> {abort} << QList<int> {Btr::StatusNoTransaction};
    QTest::newRow("Begin twice") << QList<int> {begin, begin, end} << QList<int> {0, Btr::StatusTransactionActive, 0};
    QTest::newRow("concurrent inside exclusive")
        << QList<int> {begin, concurrent, abort} << QList<int> {0, Btr::StatusTransactionActive, 0};
    QTest::newRow("End after End") << QList<int> {concurrent, end, end} << QList<int> {0, 0, Btr::StatusNoTransaction};
    QTest::newRow("Abort after End") << QList<int> {begin, end, abort} << QList<int> {0, 0, Btr::StatusNoTransaction};
    QTest::newRow("lock biases") << QList<int> {begin + 200, end, concurrent + 500 + 400, abort}
                                 << QList<int> {0, 0, 0, 0};
    // Not a transaction call: like any other operation on a block that holds no file.
    QTest::newRow("no such bias") << QList<int> {begin + 50, end}
                                  << QList<int> {Btr::StatusFileNotOpen, Btr::StatusNoTransaction};
}

void TestEngineTxn::misplacedCalls()
{
    QFETCH(QList<int>, operations);
    QFETCH(QList<int>, statuses);
    for (qsizetype i = 0; i < operations.size(); ++i)
        QCOMPARE(testTransaction(static_cast<std::uint16_t>(operations[i])), statuses[i]);
}

BELEXA_TEST_MAIN(TestEngineTxn)
#include "tst_engine_txn.moc"
