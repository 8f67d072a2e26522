// belexa-cli end to end: configure, list and export on files made by make-data.
#include <QtTest>

#include <QProcess>
#include <optional>

#include "KalmoraFixture.h"
#include "TestMain.h"

// Runs the built belexa-cli as a separate process for each step, with its settings under the
// temporary root. The test functions share that one configuration and run in declaration order on
// it.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Copied from the system at construction; initTestCase adds to it before any run.
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();

    struct Result {
        int exitCode;
        QString out;
        QString err;
    };
    // Waits up to two minutes, then returns the exit code with stdout and stderr decoded as UTF-8.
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
        // A missing file reads as empty, so a missing file and an empty one compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // Settings land under m_root/config, which is where the tests below look for
        // BELEXA/BELEXA.INI.
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        // German locale; the listing below expects amounts such as 119,00.
        m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        // Two outgoing invoices, in March and April 2020, and one incoming invoice in March.
        const QJsonObject description {{QStringLiteral("invoices"),
            QJsonArray {
                fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-05"), QStringLiteral("R-1001"), 119),
                fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-04-05"), QStringLiteral("R-1002"), 238),
                fixtureInvoice(QStringLiteral("E"), QStringLiteral("2020-03-06"), QStringLiteral("E-1"), 10)}}};
        QCOMPARE(makeKalmoraData(m_root.filePath(QStringLiteral("data")), description), QString());
        QDir().mkpath(m_root.filePath(QStringLiteral("datev")));
        // Month 3 is configured, and that month is what list shows below.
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
        // R-1002 is dated April and so is not in the March listing.
        QCOMPARE(lines.size(), 2); // caption line and March's one invoice
        QCOMPARE(lines[0].split(u'\t').size(), 49);
        QCOMPARE(lines[0].section(u'\t', 6, 6), QStringLiteral("Rech-Nr."));
        // The invoice number comes padded to 15 characters: six of text and nine spaces.
        QCOMPARE(lines[1].section(u'\t', 6, 6), QStringLiteral("R-1001         "));
        QCOMPARE(lines[1].section(u'\t', 18, 18), QStringLiteral("119,00"));
    }

    void exportNamesItsFilesAndCount()
    {
        const Result r = run({QStringLiteral("export"), QStringLiteral("--from"), QStringLiteral("2020-01-01"),
            QStringLiteral("--to"), QStringLiteral("2020-12-31"), QStringLiteral("--direction"), QStringLiteral("A")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("Exportierte Rechnungen: 2\n")));
        // The posting file's path is the rest of the line after "Buchungsstapel: ".
        const QString posting = r.out.section(QStringLiteral("Buchungsstapel: "), 1).section(u'\n', 0, 0);
        QVERIFY(QFile::exists(posting));
        // Exporting the same year again reports 0, as the call above has already exported both
        // outgoing invoices.
        const Result again = run({QStringLiteral("export"), QStringLiteral("--year"), QStringLiteral("2020"),
            QStringLiteral("--direction"), QStringLiteral("A")});
        QVERIFY(again.out.contains(QStringLiteral("Exportierte Rechnungen: 0\n")));
    }

    // The format chosen by configure is the one export writes, and only the option changes it.
    void configureChoosesTheDatevFormat()
    {
        const QString settings = m_root.filePath(QStringLiteral("config/BELEXA/BELEXA.INI"));
        // Exports the incoming invoices of 2020 and stores stderr in closing. It returns the
        // posting file's lines split at CRLF, or none when no path was printed or the file cannot
        // be read.
        const auto exportLines = [this](QString &closing) {
            const Result r = run({QStringLiteral("export"), QStringLiteral("--year"), QStringLiteral("2020"),
                QStringLiteral("--direction"), QStringLiteral("E")});
            closing = r.err;
            const QString posting = r.out.section(QStringLiteral("Buchungsstapel: "), 1).section(u'\n', 0, 0);
            QFile file(posting);
            return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))
                                                  : QStringList();
        };
        Result r = run({QStringLiteral("configure"), QStringLiteral("--datev-format"), QStringLiteral("700")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(readAll(settings).contains("\r\nDatevFormat=700\r\n"));
        // A configure without the format option keeps the format already stored.
        r = run({QStringLiteral("configure"), QStringLiteral("--month"), QStringLiteral("3")});
        QVERIFY(readAll(settings).contains("\r\nDatevFormat=700\r\n"));
        QString closing;
        const QStringList lines700 = exportLines(closing);
        // More than two lines must come back for 700; when they don't, stderr is shown.
        QVERIFY2(lines700.size() > 2, qPrintable(closing));
        QVERIFY(lines700[0].startsWith(QStringLiteral("\"EXTF\";700;21;\"Buchungsstapel\";13;")));
        QVERIFY2(closing.contains(QStringLiteral("DATEV-Format: 700 (Buchungsstapel 13, Debitoren/Kreditoren 5)")),
            qPrintable(closing));

        r = run({QStringLiteral("configure"), QStringLiteral("--datev-format"), QStringLiteral("510")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(readAll(settings).contains("\r\nDatevFormat=510\r\n"));
        const QStringList lines510 = exportLines(closing);
        // E-1 was exported by the 700 run, so only the first line is asserted here.
        QVERIFY2(lines510.size() > 0, qPrintable(closing));
        QVERIFY(lines510[0].startsWith(QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;")));
        QVERIFY(closing.contains(QStringLiteral("DATEV-Format: 510 (Buchungsstapel 7, Debitoren/Kreditoren 4)")));
    }

    // The loaded table of 3 000 demo invoices, byte for byte as the loader gave it before the load
    // read in one engine transaction with remembered addresses and table-driven code pages. The
    // hashes change only with the demo maker (then take them from a build known to load right).
    void listOfDemoDataStaysByteForByte_data()
    {
        // One row per direction, each comparing that direction's listing with a stored hash.
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QByteArray>("sha256");
        QTest::newRow("A") << QStringLiteral("A")
                           << QByteArray("1de08dae3613aede71681c24f1643fca4b8816a8adf90e40add364287b1c1b3a");
        QTest::newRow("E") << QStringLiteral("E")
                           << QByteArray("1c7cc8053703b3cfa6b1d42225f32b4ab3dcca11b1df4d4c4a6b850e1397780f");
    }
    void listOfDemoDataStaysByteForByte()
    {
        QFETCH(QString, direction);
        QFETCH(QByteArray, sha256);
        // The demo gets its own settings directory, so configuring it leaves untouched the
        // settings the other tests use.
        const QString demo = m_root.filePath(QStringLiteral("demo"));
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("demo-config")));
        const auto cli = [&](const QStringList &args) {
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(BELEXA_CLI_PATH), args);
            process.waitForFinished(120000);
            const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            // Gives stdout only on a normal exit with code 0; otherwise it gives nothing, which
            // fails the QVERIFY.
            return ok ? std::optional(process.readAllStandardOutput()) : std::nullopt;
        };
        // The demo is made once, and the second row reuses it because the directory stays in
        // m_root.
        if (!QFileInfo::exists(demo)) {
            QVERIFY(cli({QStringLiteral("make-demo"), demo, QStringLiteral("--invoices"), QStringLiteral("3000"),
                QStringLiteral("--year"), QStringLiteral("2024"), QStringLiteral("--seed"), QStringLiteral("7")}));
            QVERIFY(cli({QStringLiteral("configure"), QStringLiteral("--data"), demo, QStringLiteral("--export"),
                m_root.path(), QStringLiteral("--protocol"), m_root.path(), QStringLiteral("--year"),
                QStringLiteral("2024"), QStringLiteral("--month"), QStringLiteral("1")}));
        }
        // Dates are given as dd.mm.yyyy here, while the export test uses yyyy-mm-dd; both forms
        // are accepted.
        const std::optional<QByteArray> list
            = cli({QStringLiteral("list"), QStringLiteral("--direction"), direction, QStringLiteral("--from"),
                QStringLiteral("01.01.2024"), QStringLiteral("--to"), QStringLiteral("31.12.2025")});
        // Requires more than 1000 lines, so an empty or cut listing fails here before the hash is
        // compared.
        QVERIFY(list && list->count('\n') > 1000);
        QCOMPARE(QCryptographicHash::hash(*list, QCryptographicHash::Sha256).toHex(), sha256);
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
        QTest::newRow("unknown DATEV format")
            << QStringList {QStringLiteral("configure"), QStringLiteral("--datev-format"), QStringLiteral("13")}
            << QStringLiteral("--datev-format \"13\" ist kein DATEV-Format: erlaubt sind 510 "
                              "und 700.");
        QTest::newRow("carriage return in a number")
            << QStringList {QStringLiteral("configure"), QStringLiteral("--berater"), QStringLiteral("12\r")}
            << QStringLiteral("Der Wert von --berater enthält einen Zeilenumbruch");
    }
    void badOptionsFailWithAGermanMessage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString settings = m_root.filePath(QStringLiteral("config/BELEXA/BELEXA.INI"));
        // Read before the run, so the comparison afterwards shows that a refused option writes
        // nothing to the settings.
        const QByteArray before = readAll(settings);
        const Result r = run(args);
        // Bad options exit with 1, unlike a missing or unknown command, which exits with 2 in the
        // rows below.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readAll(settings), before);
    }

    void helpVersionAndUnknownCommands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("onStdout");
        QTest::addColumn<QString>("expected");
        QTest::newRow("overview") << QStringList {QStringLiteral("--help")} << 0 << true
                                  << QStringLiteral("Aufruf: belexa-cli BEFEHL [OPTIONEN]");
        QTest::newRow("-h") << QStringList {QStringLiteral("-h")} << 0 << true << QStringLiteral("Befehle:\n");
        QTest::newRow("version") << QStringList {QStringLiteral("--version")} << 0 << true
                                 << QStringLiteral("belexa-cli " BELEXA_VERSION "\n");
        // Help wins over the options around it: nothing is exported.
        QTest::newRow("export help") << QStringList {QStringLiteral("export"), QStringLiteral("--year"),
            QStringLiteral("2020"), QStringLiteral("--help")}
                                     << 0 << true << QStringLiteral("Aufruf: belexa-cli export [--year JAHR]");
        QTest::newRow("required option") << QStringList {QStringLiteral("make-data"), QStringLiteral("-h")} << 0 << true
                                         << QStringLiteral("belexa-cli make-data VERZEICHNIS --json DATEI\n");
        // Without a command, the list of commands goes to stderr with exit code 2.
        QTest::newRow("no command") << QStringList {} << 2 << false << QStringLiteral("Befehle:\n");
        QTest::newRow("unknown command") << QStringList {QStringLiteral("exprot")} << 2 << false
                                         << QStringLiteral("unbekannter Befehl \"exprot\"");
    }
    void helpVersionAndUnknownCommands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(bool, onStdout);
        QFETCH(QString, expected);
        const Result r = run(args);
        QCOMPARE(r.exitCode, exitCode);
        // Help and version are expected on stdout and the refusals on stderr; both streams are
        // printed when the check fails.
        const QString &text = onStdout ? r.out : r.err;
        QVERIFY2(text.contains(expected), qPrintable(r.out + r.err));
    }

    // Every command the overview lists has a help, and every option its help names is one the
    // command reads: given without its value, the command asks for the value.
    void everyHelpedOptionIsParsed()
    {
        const Result overview = run({QStringLiteral("--help")});
        // The command list is the block between "Befehle:\n" and the next blank line, and each
        // line's first word is a command name.
        const QString block
            = overview.out.section(QStringLiteral("Befehle:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        QStringList commandNames;
        for (const QString &line : block.split(u'\n', Qt::SkipEmptyParts))
            commandNames << line.trimmed().section(u' ', 0, 0);
        QVERIFY(commandNames.contains(QStringLiteral("export")) && commandNames.contains(QStringLiteral("make-demo")));
        // An option line is two spaces, the option, one placeholder made of capitals, digits,
        // umlauts or "|", and then two spaces; "  --year JAHR  …" yields --year.
        const QRegularExpression optionLine(QStringLiteral("^  (--[a-z-]+) ([A-ZÄÖÜ0-9|]+)  "));
        int options = 0;
        for (const QString &command : commandNames) {
            const Result help = run({command, QStringLiteral("--help")});
            QCOMPARE(help.exitCode, 0);
            QVERIFY2(help.out.startsWith(QStringLiteral("Aufruf: belexa-cli ") + command), qPrintable(help.out));
            QStringList named, required;
            for (const QString &line : help.out.split(u'\n')) {
                const QRegularExpressionMatch option = optionLine.match(line);
                if (option.hasMatch())
                    (line.endsWith(QStringLiteral("(Pflicht)")) ? required : named) << option.captured(1);
            }
            // The option under test goes last and without its value; the others a command
            // requires come first, with a value.
            for (const QString &probed : named + required) {
                ++options;
                QStringList args {command};
                // Each other required option gets a path as its value, so the only missing value
                // is the probed one.
                for (const QString &other : required)
                    if (other != probed)
                        args << other << m_root.filePath(QStringLiteral("probe"));
                const Result r = run(args << probed);
                QCOMPARE(r.exitCode, 1);
                QVERIFY2(r.err.contains(QStringLiteral("Die Option %1 braucht einen Wert.").arg(probed)),
                    qPrintable(command + u' ' + r.err));
            }
        }
        // At least ten probes must have run, so a help format the pattern no longer matches cannot
        // pass with nothing checked.
        QVERIFY(options >= 10); // guards the parsing of the help above
    }
};

BELEXA_TEST_MAIN(TestCli)
#include "tst_cli.moc"
