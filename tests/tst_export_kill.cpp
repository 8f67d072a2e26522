// The export run as separate processes meet it: killed at random moments and recovered by the
// next start, two exporters at once, a full export folder, a refused flag write, and the files
// under another locale. Every invoice flagged as exported is in the final files exactly once.
#include <QtTest>

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>

#include "KalmoraFixture.h"
#include "TestMain.h"
#include "source/KalmoraFiles.h"
#include "textfile/Win1252.h"

namespace {

constexpr int DemoYear = 2020;

// Flags of every invoice of the data, by invoice number.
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

// Every flag back to its value in the fresh data, so the next export has all invoices again.
void restoreFlags(const QString &dataDir, const std::map<QString, int> &fresh)
{
    KalmoraDatabase db;
    QCOMPARE(db.OpenREA(dataDir), 0);
    std::vector<std::pair<std::uint32_t, int>> changed;
    const TBtrDate first {1, 1, 1};
    for (std::int16_t s = db.GetGreaterEqualREA(2, first); s == 0; s = db.GetNextREA(first)) {
        const int before = fresh.at(AnsiToQString(FixedText(db.REA.record.RechnungNr)).trimmed());
        std::uint32_t position = 0;
        if (db.REA.record.Datev_KZ != before && db.GetPositionREA(position) == 0)
            changed.emplace_back(position, before);
    }
    for (const auto &[position, before] : changed) {
        QCOMPARE(db.GetDirectREA(position), 0);
        db.REA.record.Datev_KZ = std::int8_t(before);
        QCOMPARE(db.UpdateREA(), 0);
    }
}

QStringList linesOf(const QString &fileName, bool &endsWithLineEnd)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    endsWithLineEnd = bytes.endsWith("\r\n");
    QStringList lines = fromWin1252(bytes).split(QStringLiteral("\r\n"));
    if (endsWithLineEnd)
        lines.removeLast();
    return lines;
}

// The final files of the export folder checked pair by pair: whole lines only, both files of a
// run with as many lines, no temporary file or run record left. Returns how often each invoice
// number occurs over all posting files.
std::map<QString, int> checkFinalFiles(const QString &exportDir)
{
    std::map<QString, int> occurrences;
    const QDir dir(exportDir);
    const QStringList left = dir.entryList({QStringLiteral("*.tmp"), QStringLiteral("*.lauf")}, QDir::Files);
    if (!left.isEmpty())
        qWarning("left behind: %s", qPrintable(left.join(u',')));
    occurrences[QStringLiteral("(left behind)")] = int(left.size());
    for (const QString &name : dir.entryList({QStringLiteral("EXTF_DAT*.csv")}, QDir::Files)) {
        bool postingEnds = false;
        bool addressEnds = false;
        const QStringList posting = linesOf(dir.filePath(name), postingEnds);
        QString addressName = name;
        addressName.replace(QStringLiteral("EXTF_DAT"), QStringLiteral("EXTF_ADR"));
        const QStringList address = linesOf(dir.filePath(addressName), addressEnds);
        if (!postingEnds || !addressEnds || posting.size() != address.size() || posting.size() < 2) {
            qWarning("%s: torn or unequal (%lld / %lld lines)", qPrintable(name), qsizetype(posting.size()),
                qsizetype(address.size()));
            ++occurrences[QStringLiteral("(torn)")];
        }
        for (const QString &line : posting.mid(2)) {
            if (line.count(u';') != 115)
                ++occurrences[QStringLiteral("(torn)")];
            ++occurrences[line.section(u';', 10, 10).remove(u'"')];
        }
        for (const QString &line : address.mid(2)) {
            if (line.count(u';') != 242)
                ++occurrences[QStringLiteral("(torn)")];
        }
    }
    return occurrences;
}

struct Installation {
    QString root;
    QString data;
    QString exportDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    explicit Installation(const QString &path, const QString &locale = QStringLiteral("de_DE.UTF-8"))
        : root(path)
        , data(path + QStringLiteral("/data"))
        , exportDir(path + QStringLiteral("/datev"))
    {
        QDir().mkpath(exportDir);
        QDir().mkpath(path + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path + QStringLiteral("/config"));
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
    }
    int run(const QStringList &args, QString *err = nullptr) const
    {
        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(BELEXA_CLI_PATH), args);
        cli.waitForFinished(300000);
        if (err)
            *err = QString::fromUtf8(cli.readAllStandardError());
        return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    }
    bool configure() const
    {
        return run({QStringLiteral("configure"), QStringLiteral("--data"), data, QStringLiteral("--export"), exportDir,
                   QStringLiteral("--protocol"), root, QStringLiteral("--berater"), QStringLiteral("29098"),
                   QStringLiteral("--mandant"), QStringLiteral("55003")})
            == 0;
    }
    bool makeDemo(int invoices) const
    {
        return run({QStringLiteral("make-demo"), data, QStringLiteral("--invoices"), QString::number(invoices),
                   QStringLiteral("--year"), QString::number(DemoYear), QStringLiteral("--seed"), QStringLiteral("7"),
                   QStringLiteral("--direction"), QStringLiteral("A")})
            == 0;
    }
};

const QStringList ExportYear = {QStringLiteral("export"), QStringLiteral("--from"), QStringLiteral("01.01.2020"),
    QStringLiteral("--to"), QStringLiteral("31.12.2020"), QStringLiteral("--direction"), QStringLiteral("A")};

int exportableCount(const QString &dataDir)
{
    // The invoices of the year not yet exported (the demo flags some as exported already).
    int count = 0;
    KalmoraDatabase db;
    if (db.OpenREA(dataDir) != 0)
        return -1;
    const TBtrDate first {1, 1, DemoYear};
    for (std::int16_t s = db.GetGreaterEqualREA(2, first); s == 0 && db.REA.record.RechDatum.year == DemoYear;
         s = db.GetNextREA(first))
        count += db.REA.record.Datev_KZ < 2;
    return count;
}

} // namespace

class TestExportKill : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    std::unique_ptr<Installation> m_shop;
    std::map<QString, int> m_fresh; // flags of the demo data as made: some are exported already

    // Invoices flagged 2 by the runs are exactly the invoices of the final files, each once.
    void verifyHandedOverOnce()
    {
        std::map<QString, int> occurrences = checkFinalFiles(m_shop->exportDir);
        QCOMPARE(occurrences[QStringLiteral("(left behind)")], 0);
        QCOMPARE(occurrences[QStringLiteral("(torn)")], 0);
        occurrences.erase(QStringLiteral("(left behind)"));
        occurrences.erase(QStringLiteral("(torn)"));
        int flagged = 0;
        for (const auto &[number, flag] : flagsOf(m_shop->data)) {
            const int times = occurrences.count(number) ? occurrences.at(number) : 0;
            const bool handedOver = flag == 2 && m_fresh.at(number) < 2;
            if (handedOver)
                ++flagged;
            QVERIFY2(times == (handedOver ? 1 : 0),
                qPrintable(QStringLiteral("%1: flag %2, %3 time(s) in the files").arg(number).arg(flag).arg(times)));
        }
        int lines = 0;
        for (const auto &[number, times] : occurrences)
            lines += times;
        QCOMPARE(lines, flagged);
    }

    bool runRecordExists() const
    {
        // A new QDir each time: a QDir keeps the listing it read first.
        return !QDir(m_shop->exportDir).entryList({QStringLiteral("*.lauf")}, QDir::Files).isEmpty();
    }

    // True once the run has written its record (or has ended).
    bool waitForRunRecord(QProcess &cli)
    {
        QElapsedTimer waited;
        waited.start();
        while (!runRecordExists()) {
            if (cli.state() == QProcess::NotRunning)
                return true;
            if (waited.elapsed() > 120000)
                return false;
            QTest::qWait(1);
        }
        return true;
    }

    void startOver()
    {
        for (const QString &name : QDir(m_shop->exportDir).entryList(QDir::Files))
            QFile::remove(QDir(m_shop->exportDir).filePath(name));
        restoreFlags(m_shop->data, m_fresh);
    }

private slots:
    void initTestCase()
    {
        m_shop = std::make_unique<Installation>(m_root.filePath(QStringLiteral("shop")));
        QVERIFY(m_shop->makeDemo(5000));
        QVERIFY(m_shop->configure());
        m_fresh = flagsOf(m_shop->data);
        QVERIFY(exportableCount(m_shop->data) > 2000);
    }

    // Kills at random moments of whole runs, each followed by a start that recovers.
    void killedExportsAreFinishedOrDiscarded()
    {
        const int rounds
            = qEnvironmentVariableIsSet("BELEXA_KILL_ROUNDS") ? qEnvironmentVariableIntValue("BELEXA_KILL_ROUNDS") : 50;
        // A run without a kill: how long its run record lives (the run less loading and reload).
        qint64 whole = 0;
        {
            QProcess cli;
            cli.setProcessEnvironment(m_shop->env);
            cli.start(QStringLiteral(BELEXA_CLI_PATH), ExportYear);
            QVERIFY(waitForRunRecord(cli));
            QElapsedTimer timer;
            timer.start();
            while (runRecordExists())
                QTest::qWait(1);
            whole = timer.elapsed();
            QVERIFY(cli.waitForFinished(300000));
            QCOMPARE(cli.exitCode(), 0);
        }
        verifyHandedOverOnce();
        int finished = 0;
        int discarded = 0;
        for (int round = 0; round < rounds; ++round) {
            startOver();
            QProcess cli;
            cli.setProcessEnvironment(m_shop->env);
            cli.start(QStringLiteral(BELEXA_CLI_PATH), ExportYear);
            QVERIFY(cli.waitForStarted());
            // A random moment of the run: writing, flagging, renaming, or just after its end.
            QVERIFY(waitForRunRecord(cli));
            QTest::qWait(int(QRandomGenerator::global()->bounded(whole + whole / 10 + 1)));
            cli.kill();
            cli.waitForFinished();
            const bool interrupted = runRecordExists();
            // The next start: "list" opens the files like the window and recovers first.
            QString err;
            QCOMPARE(
                m_shop->run({QStringLiteral("list"), QStringLiteral("--year"), QString::number(DemoYear)}, &err), 0);
            if (!err.isEmpty())
                qInfo("round %d: %s", round, qPrintable(err.trimmed()));
            if (interrupted) {
                QVERIFY2(err.contains(QStringLiteral("Abgebrochener DATEV Export")), qPrintable(err));
                (err.contains(QStringLiteral("fertiggestellt")) ? finished : discarded) += 1;
            }
            verifyHandedOverOnce();
            if (QTest::currentTestFailed()) {
                qWarning("round %d", round);
                return;
            }
        }
        qInfo("%d kills; a run record lives %lld ms; %d run(s) finished and %d discarded at the next start", rounds,
            whole, finished, discarded);
    }

    // Two exporters started together: one hands everything over, the other is refused.
    void twoExportersHandOverOnce()
    {
        startOver();
        QProcess first;
        QProcess second;
        for (QProcess *cli : {&first, &second}) {
            cli->setProcessEnvironment(m_shop->env);
            cli->start(QStringLiteral(BELEXA_CLI_PATH), ExportYear);
        }
        QVERIFY(first.waitForFinished(300000) && second.waitForFinished(300000));
        QList<int> codes {first.exitCode(), second.exitCode()};
        const QString errors
            = QString::fromUtf8(first.readAllStandardError()) + QString::fromUtf8(second.readAllStandardError());
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes.first(), 0);
        // Refused at the lock, or (had it taken the lock after the first run) at its first flag.
        QVERIFY2((codes.last() == 4 && errors.contains(QStringLiteral("Ein anderer DATEV Export auf diesen Daten")))
                || (codes.last() == 6 && errors.contains(QStringLiteral("inzwischen anderweitig exportiert"))),
            qPrintable(QString::number(codes.last()) + u' ' + errors));
        verifyHandedOverOnce();
        QCOMPARE(exportableCount(m_shop->data), 0);
    }

    // The export folder full, or the n-th flag write refused: nothing handed over.
    void failedRunHandsOverNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("export folder full") << QString() << QStringLiteral("kann nicht");
        QTest::newRow("flag write refused")
            << QStringLiteral("BELEXA_TEST_REFUSE_UPDATE_AT") << QStringLiteral("Btrieve-Fehler: 85");
    }
    void failedRunHandsOverNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        startOver();
        QProcess cli;
        QProcessEnvironment env = m_shop->env;
        if (fault.isEmpty()) {
            // Files may grow to 64 kB: the posting file cannot, the protocol and the data can.
            cli.setChildProcessModifier([] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit {64 * 1024, 64 * 1024};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        } else {
            env.insert(QStringLiteral("BELEXA_BTRIEVE_LIBRARY"), QStringLiteral(BELEXA_NATIVE_TEST_LIB));
            env.insert(fault, QStringLiteral("1000"));
        }
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(BELEXA_CLI_PATH), ExportYear);
        QVERIFY(cli.waitForFinished(300000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), 6);
        QVERIFY2(err.contains(message) && err.contains(QStringLiteral("Nichts wurde übergeben")), qPrintable(err));
        QCOMPARE(err.count(QStringLiteral("Nichts wurde übergeben")), 1); // printed once
        QVERIFY(QDir(m_shop->exportDir).entryList(QDir::Files).isEmpty());
        verifyHandedOverOnce();
        QVERIFY(exportableCount(m_shop->data) > 2000);
    }

    // The files do not depend on the locale: under LANG=C they are the German ones byte for
    // byte, the creation stamp of the header lines aside.
    void filesIndependentOfTheLocale()
    {
        QList<QByteArray> contents[2];
        const QStringList locales {QStringLiteral("de_DE.UTF-8"), QStringLiteral("C")};
        for (int i = 0; i < 2; ++i) {
            Installation shop(m_root.filePath(QStringLiteral("locale-%1").arg(i)), locales[i]);
            QVERIFY(shop.makeDemo(300));
            QVERIFY(shop.configure());
            QString err;
            QCOMPARE(shop.run(ExportYear, &err), 0);
            QVERIFY2(!err.contains(QStringLiteral("Fehler")), qPrintable(err));
            for (const QString &prefix : {QStringLiteral("EXTF_DAT*"), QStringLiteral("EXTF_ADR*")}) {
                const QStringList names = QDir(shop.exportDir).entryList({prefix}, QDir::Files);
                QCOMPARE(names.size(), 1);
                QFile file(QDir(shop.exportDir).filePath(names.first()));
                QVERIFY(file.open(QIODevice::ReadOnly));
                QByteArray bytes = file.readAll();
                // Field 6 of the header: YYYYMMDDHHMMSSmmm.
                const qsizetype stamp
                    = bytes.indexOf(';',
                          bytes.indexOf(';', bytes.indexOf(';', bytes.indexOf(';', bytes.indexOf(';') + 1) + 1) + 1)
                              + 1)
                    + 1;
                bytes.replace(stamp, 17, QByteArray(17, '0'));
                contents[i] << bytes;
            }
        }
        QVERIFY(contents[0][0].contains(",00;"));
        QCOMPARE(contents[1][0], contents[0][0]);
        QCOMPARE(contents[1][1], contents[0][1]);
    }
};

BELEXA_TEST_MAIN(TestExportKill)
#include "tst_export_kill.moc"
