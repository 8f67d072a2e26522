// A process killed at a random moment of a large export never leaves an invoice flagged as
// exported whose lines are missing from the files.
#include <QtTest>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include "KalmoraFixture.h"
#include "TestMain.h"
#include "source/KalmoraFiles.h"
#include "textfile/Win1252.h"

namespace {
std::map<QString, int> flagsOf(const QString &dataDir)
{
    std::map<QString, int> flags;
    KalmoraDatabase db;
    if (db.OpenREA(dataDir) != 0)
        return flags;
    const TBtrDate first {1, 1, 1};
    for (std::int16_t s = db.GetGreaterEqualREA(2, first); s == 0; s = db.GetNextREA(first))
        flags[AnsiToQString(FixedText(db.REA.record.RechnungNr)).trimmed()] = db.REA.record.Datev_KZ;
    return flags;
}

QSet<QString> exportedNumbers(const QString &exportDir)
{
    QSet<QString> numbers;
    for (const QString &name : QDir(exportDir).entryList({QStringLiteral("EXTF_DAT*.csv")}, QDir::Files)) {
        QFile file(QDir(exportDir).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = fromWin1252(file.readAll()).split(QStringLiteral("\r\n"));
        for (const QString &line : lines.mid(2)) {
            // Only whole lines count: a torn last line has fewer than 116 fields.
            if (line.count(u';') == 115)
                numbers.insert(line.section(u';', 10, 10).remove(u'"'));
        }
    }
    return numbers;
}

int runCli(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess cli;
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(BELEXA_CLI_PATH), args);
    cli.waitForFinished(300000);
    return cli.exitCode();
}
} // namespace

class TestExportKill : public QObject {
    Q_OBJECT
private slots:
    void killedExportLosesNoFlaggedInvoice()
    {
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("data"));
        const QString exportDir = root.filePath(QStringLiteral("datev"));
        QDir().mkpath(exportDir);
        QDir().mkpath(root.filePath(QStringLiteral("config")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        QCOMPARE(
            runCli({QStringLiteral("make-demo"), data, QStringLiteral("--invoices"), QStringLiteral("4000"),
                       QStringLiteral("--year"), QStringLiteral("2020"), QStringLiteral("--seed"), QStringLiteral("7")},
                env),
            0);
        QCOMPARE(runCli({QStringLiteral("configure"), QStringLiteral("--data"), data, QStringLiteral("--export"),
                            exportDir, QStringLiteral("--protocol"), root.path()},
                     env),
            0);
        const std::map<QString, int> before = flagsOf(data);
        QVERIFY(before.size() > 1000);

        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(BELEXA_CLI_PATH),
            {QStringLiteral("export"), QStringLiteral("--from"), QStringLiteral("2020-01-01"), QStringLiteral("--to"),
                QStringLiteral("2021-12-31"), QStringLiteral("--direction"), QStringLiteral("A")});
        QVERIFY(cli.waitForStarted());
        // Wait until the export has begun writing, then kill at a random moment of it.
        QElapsedTimer waited;
        waited.start();
        while (exportedNumbers(exportDir).isEmpty() && waited.elapsed() < 60000 && cli.state() == QProcess::Running)
            QTest::qWait(5);
        QTest::qWait(int(QRandomGenerator::global()->bounded(50, 400)));
        cli.kill();
        cli.waitForFinished();

        const std::map<QString, int> after = flagsOf(data);
        const QSet<QString> written = exportedNumbers(exportDir);
        int newlyFlagged = 0;
        for (const auto &[number, flag] : after) {
            if (flag == 2 && before.at(number) != 2) {
                ++newlyFlagged;
                QVERIFY2(written.contains(number), qPrintable(number + QStringLiteral(" flagged but not written")));
            }
        }
        qInfo("%d invoices flagged before the kill, %lld lines written", newlyFlagged, qsizetype(written.size()));
    }
};

BELEXA_TEST_MAIN(TestExportKill)
#include "tst_export_kill.moc"
