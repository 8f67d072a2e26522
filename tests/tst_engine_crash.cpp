// A writer killed in the middle of its updates leaves a sound file: it opens, passes SQLite's
// integrity check, and every record is whole, either before or after its last update.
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
} // namespace

class TestEngineCrash : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeRecords_data();
    void killedWriterLeavesWholeRecords();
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
    QCOMPARE(createTestFile(path, RecordLength, {{{{1, 4, Btr::TypeUnsignedBinary}}, false, false}}), 0);
    TestBtrFile file;
    QCOMPARE(file.open(path), 0);
    for (std::uint32_t id = 1; id <= RecordCount; ++id) {
        QByteArray record(RecordLength, '\0');
        std::memcpy(record.data(), &id, 4);
        QByteArray key;
        QCOMPARE(file.call(Btr::OpInsert, record, key, 0), 0);
    }
    QCOMPARE(file.close(), 0);

    QProcess writer;
    writer.start(QStringLiteral(BELEXA_ENGINE_WRITER), {path, QString::number(RecordLength)});
    QVERIFY(writer.waitForStarted());
    QVERIFY(writer.waitForReadyRead(30000));
    QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
    QThread::msleep(static_cast<unsigned long>(delayMs));
    writer.kill(); // SIGKILL: no clean-up of any kind
    QVERIFY(writer.waitForFinished());
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt *check = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(check), SQLITE_ROW);
    const QByteArray verdict(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    sqlite3_close(db);
    QCOMPARE(verdict, QByteArray("ok"));

    // Records are rewritten in id order: generation g + 1 up to some id, g after it.
    QCOMPARE(file.open(path), 0);
    QList<std::uint32_t> generations;
    QByteArray record;
    QByteArray key;
    for (std::int16_t status = file.get(Btr::OpGetFirst, record, key, 0, RecordLength); status == 0;
         status = file.get(Btr::OpGetNext, record, key, 0, RecordLength)) {
        std::uint32_t generation = 0;
        std::memcpy(&generation, record.constData() + 4, 4);
        for (int offset = 8; offset + 4 <= RecordLength; offset += 4)
            QVERIFY2(std::memcmp(record.constData() + offset, &generation, 4) == 0, "torn record");
        generations.append(generation);
    }
    QCOMPARE(file.close(), 0);
    QCOMPARE(generations.size(), RecordCount);
    QVERIFY(generations.first() >= 1);
    QVERIFY(generations.first() - generations.last() <= 1);
    QVERIFY(std::is_sorted(generations.rbegin(), generations.rend()));
}

BELEXA_TEST_MAIN(TestEngineCrash)
#include "tst_engine_crash.moc"
