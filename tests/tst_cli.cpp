// belexa-cli end to end: configure, list and export on files made by make-data.
#include <QtTest>

#include <QProcess>

#include "KalmoraFixture.h"
#include "TestMain.h"

class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();

    struct Result {
        int exitCode;
        QString out;
        QString err;
    };
    Result run(const QStringList &args)
    {
        QProcess cli;
        cli.setProcessEnvironment(m_env);
        cli.start(QStringLiteral(BELEXA_CLI_PATH), args);
        cli.waitForFinished(120000);
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        const QJsonObject description {{QStringLiteral("invoices"),
            QJsonArray {
                fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-05"), QStringLiteral("R-1001"), 119),
                fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-04-05"), QStringLiteral("R-1002"), 238),
                fixtureInvoice(QStringLiteral("E"), QStringLiteral("2020-03-06"), QStringLiteral("E-1"), 10)}}};
        QCOMPARE(makeKalmoraData(m_root.filePath(QStringLiteral("data")), description), QString());
        QDir().mkpath(m_root.filePath(QStringLiteral("datev")));
        const Result configured = run({QStringLiteral("configure"), QStringLiteral("--data"),
            m_root.filePath(QStringLiteral("data")), QStringLiteral("--export"),
            m_root.filePath(QStringLiteral("datev")), QStringLiteral("--protocol"), m_root.path(),
            QStringLiteral("--berater"), QStringLiteral("29098"), QStringLiteral("--mandant"), QStringLiteral("55003"),
            QStringLiteral("--year"), QStringLiteral("2020"), QStringLiteral("--month"), QStringLiteral("3")});
        QVERIFY2(configured.exitCode == 0, qPrintable(configured.err));
    }

    void listPrintsTheVisibleRows()
    {
        const Result r = run({QStringLiteral("list"), QStringLiteral("--direction"), QStringLiteral("A")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // caption line and March's one invoice
        QCOMPARE(lines[0].split(u'\t').size(), 49);
        QCOMPARE(lines[0].section(u'\t', 6, 6), QStringLiteral("Rech-Nr."));
        QCOMPARE(lines[1].section(u'\t', 6, 6), QStringLiteral("R-1001         "));
        QCOMPARE(lines[1].section(u'\t', 18, 18), QStringLiteral("119,00"));
    }

    void exportNamesItsFilesAndCount()
    {
        const Result r = run({QStringLiteral("export"), QStringLiteral("--from"), QStringLiteral("2020-01-01"),
            QStringLiteral("--to"), QStringLiteral("2020-12-31"), QStringLiteral("--direction"), QStringLiteral("A")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("Exportierte Rechnungen: 2\n")));
        const QString posting = r.out.section(QStringLiteral("Buchungsstapel: "), 1).section(u'\n', 0, 0);
        QVERIFY(QFile::exists(posting));
        const Result again = run({QStringLiteral("export"), QStringLiteral("--year"), QStringLiteral("2020"),
            QStringLiteral("--direction"), QStringLiteral("A")});
        QVERIFY(again.out.contains(QStringLiteral("Exportierte Rechnungen: 0\n")));
    }

    void badOptionsFailWithAGermanMessage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("direction") << QStringList {QStringLiteral("list"), QStringLiteral("--direction"),
            QStringLiteral("X")} << QStringLiteral("Die Richtung \"X\" ist ungültig");
        QTest::newRow("month") << QStringList {QStringLiteral("export"), QStringLiteral("--month"), QStringLiteral("0")}
                               << QStringLiteral("Der Monat \"0\" ist ungültig");
        QTest::newRow("date") << QStringList {QStringLiteral("list"), QStringLiteral("--from"),
            QStringLiteral("31.02.2020"), QStringLiteral("--to"), QStringLiteral("2020-03-01")}
                              << QStringLiteral("Das Datum \"31.02.2020\" (--from) ist ungültig");
        QTest::newRow("missing value") << QStringList {QStringLiteral("list"), QStringLiteral("--year")}
                                       << QStringLiteral("Die Option --year braucht einen Wert");
        QTest::newRow("line break in a path") << QStringList {QStringLiteral("configure"), QStringLiteral("--data"),
            QStringLiteral("/tmp/a\nb")} << QStringLiteral("Der Wert von --data enthält einen Zeilenumbruch");
        QTest::newRow("carriage return in a number")
            << QStringList {QStringLiteral("configure"), QStringLiteral("--berater"), QStringLiteral("12\r")}
            << QStringLiteral("Der Wert von --berater enthält einen Zeilenumbruch");
    }
    void badOptionsFailWithAGermanMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString settings = m_root.filePath(QStringLiteral("config/BELEXA/BELEXA.INI"));
        const QByteArray before = readAll(settings);
        const Result r = run(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readAll(settings), before);
    }
};

BELEXA_TEST_MAIN(TestCli)
#include "tst_cli.moc"
