// A writer killed in the middle of its updates leaves a sound file: it opens, passes SQLite's
// integrity check, and every record is whole, either before or after its last update; killed
// inside a transaction, the file is as before that transaction.
#include "TestMain.h"
#include "support/BtrTestFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <sqlite3.h>

namespace {
constexpr int RecordLength = 256;
constexpr int RecordCount = 200;

// Records 1 … RecordCount of generation 0 (all bytes after the id zero).
bool createCrashFile(const QString &path)
{
    if (createTestFile(path, RecordLength, {{{{1, 4, Btr::TypeUnsignedBinary}}, false, false}}) != 0)
        return false;
    TestBtrFile file;
    if (file.open(path) != 0)
        return false;
    for (std::uint32_t id = 1; id <= RecordCount; ++id) {
        QByteArray record(RecordLength, '\0');
        std::memcpy(record.data(), &id, 4);
        QByteArray key;
        if (file.call(Btr::OpInsert, record, key, 0) != 0)
            return false;
    }
    return file.close() == 0;
}

QByteArray integrityVerdict(const QString &path)
{
    sqlite3 *db = nullptr;
    QByteArray verdict;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK
            && sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char *>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

// The generation of every record in id order; a torn record fails the test.
QList<std::uint32_t> readGenerations(const QString &path)
{
    TestBtrFile file;
    if (file.open(path) != 0)
        return {};
    QList<std::uint32_t> generations;
    QByteArray record;
    QByteArray key;
    for (std::int16_t status = file.get(Btr::OpGetFirst, record, key, 0, RecordLength); status == 0;
         status = file.get(Btr::OpGetNext, record, key, 0, RecordLength)) {
        std::uint32_t generation = 0;
        std::memcpy(&generation, record.constData() + 4, 4);
        for (int offset = 8; offset + 4 <= RecordLength; offset += 4) {
            if (std::memcmp(record.constData() + offset, &generation, 4) != 0)
                return {};
        }
        generations.append(generation);
    }
    file.close();
    return generations;
}

// Starts the writer, waits for its first pass, lets it go on for delayMs and kills it.
bool runAndKill(const QString &path, const QString &mode, int delayMs)
{
    QProcess writer;
    writer.start(QStringLiteral(BELEXA_ENGINE_WRITER), {path, QString::number(RecordLength), mode});
    if (!writer.waitForStarted() || !writer.waitForReadyRead(30000) || writer.readLine().trimmed() != "ready")
        return false;
    QThread::msleep(static_cast<unsigned long>(delayMs));
    writer.kill(); // SIGKILL: no clean-up of any kind
    return writer.waitForFinished() && writer.exitStatus() == QProcess::CrashExit;
}

} // namespace

class TestEngineCrash : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeRecords_data();
    void killedWriterLeavesWholeRecords();
    void killedTransactionLeavesFileAsBefore_data();
    void killedTransactionLeavesFileAsBefore();
    void readerBlocksNoWriter();
};

void TestEngineCrash::killedWriterLeavesWholeRecords_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("early") << 0;
    QTest::newRow("later") << 40;
    QTest::newRow("much later") << 150;
}

void TestEngineCrash::killedWriterLeavesWholeRecords()
{
    QFETCH(int, delayMs);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KL_REA_1.DAT"));
    QVERIFY(createCrashFile(path));
    QVERIFY(runAndKill(path, QStringLiteral("update"), delayMs));
    QCOMPARE(integrityVerdict(path), QByteArray("ok"));

    // Records are rewritten in id order: generation g + 1 up to some id, g after it.
    const QList<std::uint32_t> generations = readGenerations(path);
    QCOMPARE(generations.size(), RecordCount);
    QVERIFY(generations.first() >= 1);
    QVERIFY(generations.first() - generations.last() <= 1);
    QVERIFY(std::is_sorted(generations.rbegin(), generations.rend()));
}

void TestEngineCrash::killedTransactionLeavesFileAsBefore_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("untouched"); // the writer never ended a transaction
    QTest::newRow("never ended") << QStringLiteral("hold") << 0 << true;
    QTest::newRow("passes, early") << QStringLiteral("transaction") << 0 << false;
    QTest::newRow("passes, later") << QStringLiteral("transaction") << 40 << false;
    QTest::newRow("passes, much later") << QStringLiteral("transaction") << 150 << false;
}

// Each pass is one transaction: whatever the moment of the kill, all records carry the same
// generation, the one of the last pass that ended (none: still 0), and no record was added.
void TestEngineCrash::killedTransactionLeavesFileAsBefore()
{
    QFETCH(QString, mode);
    QFETCH(int, delayMs);
    QFETCH(bool, untouched);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KL_REA_1.DAT"));
    QVERIFY(createCrashFile(path));
    QVERIFY(runAndKill(path, mode, delayMs));
    QCOMPARE(integrityVerdict(path), QByteArray("ok"));

    const QList<std::uint32_t> generations = readGenerations(path);
    QCOMPARE(generations.size(), RecordCount);
    QVERIFY(std::all_of(generations.begin(), generations.end(),
        [&](std::uint32_t generation) { return generation == generations.first(); }));
    if (untouched)
        QCOMPARE(generations.first(), 0u);
    else
        QVERIFY(generations.first() >= 1);
}

// A reader inside a concurrent transaction (a year being loaded) holds only a snapshot: writes
// go on while it lives, and after it is killed as well.
void TestEngineCrash::readerBlocksNoWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KL_REA_1.DAT"));
    QVERIFY(createCrashFile(path));
    QProcess reader;
    reader.start(QStringLiteral(BELEXA_ENGINE_WRITER), {path, QString::number(RecordLength), QStringLiteral("read")});
    QVERIFY(reader.waitForStarted() && reader.waitForReadyRead(30000));
    QCOMPARE(reader.readLine().trimmed(), QByteArray("ready"));

    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    const auto rewriteFirst = [&](std::uint32_t generation) {
        QByteArray record;
        QByteArray key;
        if (file.get(Btr::OpGetFirst, record, key, 0, RecordLength) != 0)
            return std::int16_t(-1);
        for (int offset = 4; offset + 4 <= RecordLength; offset += 4)
            std::memcpy(record.data() + offset, &generation, 4);
        return file.call(Btr::OpUpdate, record, key, 0);
    };
    QCOMPARE(rewriteFirst(1), 0);
    reader.kill();
    QVERIFY(reader.waitForFinished());
    QCOMPARE(rewriteFirst(2), 0);
    QCOMPARE(file.close(), 0);
    QCOMPARE(integrityVerdict(path), QByteArray("ok"));
    QCOMPARE(readGenerations(path).first(), 2u);
}

BELEXA_TEST_MAIN(TestEngineCrash)
#include "tst_engine_crash.moc"
