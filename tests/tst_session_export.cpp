// "DATEV Export" end to end: which rows, which lines, which flags, and the failure cases.
#include <QtTest>

#include "DatevCsv.h"
#include "KalmoraFixture.h"
#include "TestMain.h"
#include "datev/ExportRunRecord.h"
#include "source/BtrCall.h"
#include "textfile/TxtFile.h"

#include <unistd.h>

namespace {
// Six invoices share kind "A" and the value 119. For March 2020, R-2 (April) lies outside the
// period and R-4 already carries flag 2, so R-1, R-3, R-5 and R-6 are the four exportable rows.
// R-3 is included because only flag 2 excludes a row.
QJsonObject exportFixture()
{
    QJsonArray invoices;
    const struct {
        const char *number;
        const char *date;
        int flag;
    } rows[] = {{"R-1", "2020-03-02", 0}, {"R-2", "2020-04-02", 0}, {"R-3", "2020-03-03", 1}, {"R-4", "2020-03-04", 2},
        {"R-5", "2020-03-05", 0}, {"R-6", "2020-03-06", 0}};
    for (const auto &r : rows)
        invoices.append(fixtureInvoice(
            QStringLiteral("A"), QString::fromLatin1(r.date), QString::fromLatin1(r.number), 119, r.flag));
    return QJsonObject {{QStringLiteral("invoices"), invoices}};
}

// A session opened for kind 'A' with the period set to March 2020, ready for most export tests.
struct Opened {
    Opened()
        : f(exportFixture())
    {
        f.settings.EA_Kennung = 'A';
        f.settings.Jahr = 2020;
        f.settings.Monat = 3;
        f.session->setPeriod(QDate(2020, 3, 1), QDate(2020, 3, 31));
        // qFatal ends the whole test program. No test can then run against a session that failed
        // to open.
        if (!f.session->btnOpenDBClick())
            qFatal("opening failed");
    }
    SessionFixture f;
};

// Every file in the export folder: after a run only final names, no temporary file, no run record.
QStringList exportFolder(const SessionFixture &f)
{
    // Sorting by name lets tests compare the result against fixed lists in a stable order.
    return QDir(f.exportDir).entryList(QDir::Files, QDir::Name);
}

// Linear search over the grid by trimmed invoice number. It returns -1 when the grid does not show
// the invoice, for example one outside the filter.
int rowOf(InvoiceTable &t, const QString &number)
{
    for (int row = 0; row < t.rows(); ++row)
        if (t.cellText(colReaRechnungNr, row).trimmed() == number)
            return row;
    return -1;
}

// The native stand-in library for the rest of the scope, with the given fault.
struct NativeBackend {
    // Points the back end at the test library and sets the fault variable. The value says at which
    // call the fault strikes, such as "2" or "3" in the tests. The reset makes the next opening
    // pick these settings up.
    NativeBackend(const char *fault, const QByteArray &at)
        : m_fault(fault)
    {
        qputenv("BELEXA_BTRIEVE_LIBRARY", BELEXA_NATIVE_TEST_LIB);
        qputenv(m_fault, at);
        BtrResetBackendForTests();
    }
    // Stops the engine before removing the variables and resetting again. This way later tests in
    // the same process get the default back end.
    ~NativeBackend()
    {
        BtrStop();
        qunsetenv(m_fault);
        qunsetenv("BELEXA_BTRIEVE_LIBRARY");
        BtrResetBackendForTests();
    }
    // Removes only the fault variable; the library choice stays. partialLoadBlocksTheExport shows
    // that a later open then reads everything.
    void clearFault() { qunsetenv(m_fault); }
    // Must point to storage that outlives this object. The tests pass string literals.
    const char *m_fault;
};

// Skips the two header lines, then takes field 10 (the eleventh) of each posting line, quotes
// included, e.g. "\"R-1\"". The split is plain, so a semicolon inside an earlier quoted field
// would shift the result.
QStringList belegfelder(const QStringList &postingLines)
{
    QStringList numbers;
    for (const QString &line : postingLines.mid(2))
        numbers << line.section(u';', 10, 10);
    return numbers;
}
} // namespace

class TestSessionExport : public QObject {
    Q_OBJECT
private slots:
    void exportsShownUnexportedRowsAndMarksThem()
    {
        Opened o;
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        // Four rows go out: R-1, R-3, R-5 and R-6. R-2 lies outside March and R-4 was already
        // flagged.
        QCOMPARE(r.exported, 4);
        const QStringList posting = o.f.exportLines(r.postingFile);
        const QStringList address = o.f.exportLines(r.addressFile);
        QVERIFY(posting[0].startsWith(QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;")));
        QVERIFY(address[0].startsWith(QStringLiteral("\"EXTF\";510;16;\"Debitoren/Kreditoren\";4;")));
        QCOMPARE(belegfelder(posting),
            (QStringList {QStringLiteral("\"R-1\""), QStringLiteral("\"R-3\""), QStringLiteral("\"R-5\""),
                QStringLiteral("\"R-6\"")}));
        // Two header lines plus one line for each of the four exported invoices.
        QCOMPARE(address.size(), 6);
        // Flag 1 becomes 2 as well: an exported invoice is never exported twice.
        const auto flags = o.f.storedFlags();
        QCOMPARE(flags.at(QStringLiteral("R-1")), 2);
        // R-2 was outside the period, so its flag stays 0.
        QCOMPARE(flags.at(QStringLiteral("R-2")), 0);
        QCOMPARE(flags.at(QStringLiteral("R-3")), 2);
        QCOMPARE(flags.at(QStringLiteral("R-4")), 2);
        // Reloaded with the new flags and the same filter; files closed and complete.
        QCOMPARE(o.f.session->table().footer().visibleCount, 5);
        QCOMPARE(o.f.feedback.panels[3], QStringLiteral("Daten: Geschlossen"));
        // The first run's files take the start-up stamp; nothing of the run is left beside them.
        QCOMPARE(r.postingFile, QDir(o.f.exportDir).filePath(QStringLiteral("EXTF_DAT 2020-06-15-10-00-00.csv")));
        QCOMPARE(exportFolder(o.f),
            (QStringList {QStringLiteral("EXTF_ADR 2020-06-15-10-00-00.csv"),
                QStringLiteral("EXTF_DAT 2020-06-15-10-00-00.csv")}));
        // The header's period is the shown one: March 2020.
        QCOMPARE(posting[0].section(u';', 12, 15), QStringLiteral("20200101;4;20200301;20200331"));
        const QStringList protocol = o.f.protocolLines();
        QVERIFY(protocol.contains(QStringLiteral("Datendatei: ") + r.postingFile));
        QVERIFY(protocol.contains(QStringLiteral("Adressdatei: Header und Feldbezeichnung eingefügt")));
        // One protocol line per handed-over invoice.
        QCOMPARE(protocol.filter(QStringLiteral("Datendatei: Rechnung eingefügt: ")).size(), 4);
        QVERIFY(o.f.feedback.infos.last().contains(QStringLiteral("4 Rechnung(en) exportiert")));
        QVERIFY(o.f.feedback.infos.last().contains(r.postingFile));

        // A second run finds nothing new and writes a pair of its own.
        const ExportResult again = o.f.session->btnDatevClick();
        QCOMPARE(again.exported, 0);
        QVERIFY(again.postingFile != r.postingFile);
        // Only the two header lines: an empty run still writes a complete pair of files.
        QCOMPARE(o.f.exportLines(again.postingFile).size(), 2);
        // The first run's file is untouched: still 2 header lines plus 4.
        QCOMPARE(o.f.exportLines(r.postingFile).size(), 6);
    }

    // The same rows exported in both formats: the 700 files hold the 510 files' values field for
    // field in their longer lines, the headers differ in the version fields alone, and the closing
    // message and the protocol name the format written.
    void format700HoldsTheValuesOf510()
    {
        Opened o510;
        Opened o700;
        // The format is switched after opening and before exporting, so both fixtures load the
        // same rows.
        o700.f.settings.DatevFormat = TDatevFormat::V700;
        const ExportResult r510 = o510.f.session->btnDatevClick();
        const ExportResult r700 = o700.f.session->btnDatevClick();
        QVERIFY2(r510.error.isEmpty() && r700.error.isEmpty(), qPrintable(r510.error + r700.error));
        QCOMPARE(r700.exported, 4);
        QCOMPARE(r700.format, TDatevFormat::V700);

        const struct {
            QString file510;
            QString file700;
            int fields510;
            int fields700;
        } files[] = {{r510.postingFile, r700.postingFile, 116, 125}, {r510.addressFile, r700.addressFile, 243, 254}};
        for (const auto &file : files) {
            const QStringList lines510 = o510.f.exportLines(file.file510);
            const QStringList lines700 = o700.f.exportLines(file.file700);
            QCOMPARE(lines510.size(), 6);
            QCOMPARE(lines700.size(), lines510.size());
            for (qsizetype i = 0; i < lines700.size(); ++i) {
                const auto old = ParseCsvLine(lines510[i]);
                const auto now = ParseCsvLine(lines700[i]);
                QVERIFY2(old && now, qPrintable(lines700[i]));
                // Header lines have 31 fields in both formats. Only fields 1, 4 and 23 may differ:
                // field 1 holds the format and field 4 the file's own version (checked below).
                if (i == 0) {
                    QCOMPARE(now->size(), 31);
                    QCOMPARE(old->size(), 31);
                    for (qsizetype f = 0; f < 31; ++f) {
                        if (f != 1 && f != 4 && f != 23)
                            QCOMPARE(now->at(f), old->at(f));
                    }
                    QCOMPARE(now->at(1).value, QStringLiteral("700"));
                    QCOMPARE(now->at(23), (CsvField {QString(), true}));
                } else if (i == 1) {
                    QCOMPARE(now->size(), file.fields700);
                    QCOMPARE(old->size(), file.fields510);
                } else {
                    QCOMPARE(now->size(), file.fields700);
                    // Each 700 data line starts with exactly the whole 510 line. Every field
                    // appended after it is empty.
                    QCOMPARE(now->first(file.fields510), *old);
                    for (const CsvField &added : now->sliced(file.fields510))
                        QCOMPARE(added.value, QString());
                }
            }
        }
        // The 510 headers carry 7 and 4 in this field, as the prefixes checked in the first test
        // show.
        QCOMPARE(o700.f.exportLines(r700.postingFile)[0].section(u';', 4, 4), QStringLiteral("13"));
        QCOMPARE(o700.f.exportLines(r700.addressFile)[0].section(u';', 4, 4), QStringLiteral("5"));

        const QString name700 = QStringLiteral("DATEV-Format: 700 (Buchungsstapel 13, Debitoren/Kreditoren 5)");
        const QString name510 = QStringLiteral("DATEV-Format: 510 (Buchungsstapel 7, Debitoren/Kreditoren 4)");
        QVERIFY(o700.f.feedback.infos.last().contains(name700));
        QVERIFY(o510.f.feedback.infos.last().contains(name510));
        QVERIFY(o700.f.protocolLines().contains(name700));
        QVERIFY(o510.f.protocolLines().contains(name510));
    }

    // A stored format the program does not know: the files are 510 and the protocol says why.
    void unknownStoredFormatWrites510AndSaysSo()
    {
        Opened o;
        // "7OO" is spelled with letters, so it is none of the known formats. Reading it back
        // through ReadIniRecord sets the unknown marker the same way a real start would. Both
        // values are then copied into the session's settings.
        o.f.store.writeString(QStringLiteral("\\Programm\\DatevFormat"), QStringLiteral("7OO"));
        TIniRecord read;
        ReadIniRecord(o.f.store, read);
        o.f.settings.DatevFormat = read.DatevFormat;
        o.f.settings.DatevFormatUnknown = read.DatevFormatUnknown;
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(o.f.exportLines(r.postingFile)[0].startsWith(QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;")));
        QVERIFY(o.f.protocolLines().contains(
            QStringLiteral("Hinweis: Die Einstellung \"DatevFormat\" (Abschnitt \"Programm\" der BELEXA.INI) hat den "
                           "Wert \"7OO\", der kein DATEV-Format ist (510 oder 700); geschrieben wird 510.")));
    }

    // The third exportable row does not convert: are handed over complete,
    // not, and the message names the invoice, the field and the value.
    void rowThatDoesNotConvertEndsTheRun_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Every row breaks R-5, the third exportable row after R-1 and R-3. The "flag no integer"
        // row checks only the message prefix.
        QTest::newRow("amount no number")
            << int(colReaBrutto) << QStringLiteral("1x9")
            << QStringLiteral("Rechnung R-5, Brutto: '1x9' ist kein gültiger Gleitkommawert");
        QTest::newRow("amount NaN") << int(colReaBrutto) << QStringLiteral("nan")
                                    << QStringLiteral("Rechnung R-5, Brutto: \"nan\" ist kein endlicher Betrag");
        QTest::newRow("eleven digits") << int(colReaBrutto) << QStringLiteral("12345678901,00")
                                       << QStringLiteral(
                                              "Rechnung R-5, Brutto: \"12345678901,00\" hat mehr als 10 Stellen");
        QTest::newRow("semicolon in customer")
            << int(colReaKundeNr) << QStringLiteral("100;10")
            << QStringLiteral("Rechnung R-5, Kunde-Nr: \"100;10\" ist keine Kontonummer");
        QTest::newRow("quote in customer")
            << int(colReaKundeNr) << QStringLiteral("10\"010")
            << QStringLiteral("Rechnung R-5, Kunde-Nr: \"10\"010\" ist keine Kontonummer");
        QTest::newRow("flag no integer") << int(colReaDatev_KZ) << QStringLiteral("x")
                                         << QStringLiteral("Rechnung R-5, Datev-KZ: ");
    }
    void rowThatDoesNotConvertEndsTheRun()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Opened o;
        InvoiceTable &t = o.f.session->table();
        // Only the grid cell is changed, not the stored record. After the reload, the grid shows
        // the stored value again.
        t.setCell(column, rowOf(t, QStringLiteral("R-5")), value);
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY2(r.error.startsWith(message), qPrintable(r.error));
        QCOMPARE(r.outcome, ExportOutcome::EndedAtRow);
        // R-1 and R-3 were handed over before the failing row. Their files are final and their
        // flags are 2, while R-5 and R-6 keep flag 0.
        QCOMPARE(r.exported, 2);
        QVERIFY(r.error.contains(QStringLiteral("Bis dahin übergeben: 2 Rechnung(en)")));
        const QStringList posting = o.f.exportLines(r.postingFile);
        QCOMPARE(belegfelder(posting), (QStringList {QStringLiteral("\"R-1\""), QStringLiteral("\"R-3\"")}));
        // Two header lines plus the two addresses handed over.
        QCOMPARE(o.f.exportLines(r.addressFile).size(), 4);
        QCOMPARE(exportFolder(o.f).size(), 2);
        const auto flags = o.f.storedFlags();
        QCOMPARE(flags.at(QStringLiteral("R-1")), 2);
        QCOMPARE(flags.at(QStringLiteral("R-3")), 2);
        QCOMPARE(flags.at(QStringLiteral("R-5")), 0);
        QCOMPARE(flags.at(QStringLiteral("R-6")), 0);
        // Reloaded after the failure too: the grid shows the cell as stored and the new flags.
        QVERIFY(t.cellText(column, rowOf(t, QStringLiteral("R-5"))) != value);
        QCOMPARE(t.cellInteger(colReaDatev_KZ, rowOf(t, QStringLiteral("R-1"))), 2);
        QCOMPARE(o.f.feedback.errors.last(), r.error);
    }

    void unusableSettingsOrPeriodWriteNothing_data()
    {
        QTest::addColumn<QString>("berater");
        QTest::addColumn<QString>("mandant");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("message");
        const QDate march(2020, 3, 31);
        // Each row makes exactly one setting or the period unusable. The last row stretches the
        // period from March 2020 into January 2021.
        QTest::newRow("no adviser") << QString() << QStringLiteral("55003") << march
                                    << QStringLiteral("Die Berater-Nummer ist nicht eingetragen.");
        QTest::newRow("adviser with semicolon") << QStringLiteral("290;98") << QStringLiteral("55003") << march
                                                << QStringLiteral("Die Berater-Nummer \"290;98\" ist keine Zahl");
        QTest::newRow("adviser of 8 digits") << QStringLiteral("12345678") << QStringLiteral("55003") << march
                                             << QStringLiteral("aus höchstens 7 Ziffern");
        QTest::newRow("client of 6 digits") << QStringLiteral("29098") << QStringLiteral("123456") << march
                                            << QStringLiteral("Die Mandantennummer \"123456\"");
        QTest::newRow("across a year end") << QStringLiteral("29098") << QStringLiteral("55003") << QDate(2021, 1, 31)
                                           << QStringLiteral("reicht über ein Jahresende");
    }
    void unusableSettingsOrPeriodWriteNothing()
    {
        QFETCH(QString, berater);
        QFETCH(QString, mandant);
        QFETCH(QDate, end);
        QFETCH(QString, message);
        Opened o;
        o.f.settings.Berater = berater;
        o.f.settings.Mandant = mandant;
        o.f.session->setPeriod(QDate(2020, 3, 1), end);
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        // A refusal happens before anything is written: the folder stays empty and R-1 keeps flag
        // 0.
        QCOMPARE(r.outcome, ExportOutcome::Refused);
        QVERIFY(exportFolder(o.f).isEmpty());
        QCOMPARE(o.f.storedFlags().at(QStringLiteral("R-1")), 0);
    }

    // A year action: the header covers the whole year, whatever month the settings hold.
    void yearPeriodGivesTheYearsHeader()
    {
        Opened o;
        o.f.session->setPeriod(QDate(2020, 1, 1), QDate(2020, 12, 31));
        // The filter action reloads the grid for the new period. Otherwise the export would see
        // only the March rows.
        o.f.session->ActionBtnFilterExecute();
        const ExportResult r = o.f.session->btnDatevClick();
        // The four March rows plus R-2 from April. R-4 is still excluded by its flag.
        QCOMPARE(r.exported, 5);
        QCOMPARE(
            o.f.exportLines(r.postingFile)[0].section(u';', 12, 15), QStringLiteral("20200101;4;20200101;20201231"));
    }

    // A refused update at the second invoice, or an invoice file without write permission: no
    // final file, no flag, and the message says why.
    void failedFlagWriteHandsOverNothing_data()
    {
        QTest::addColumn<bool>("readOnlyFile");
        QTest::addColumn<QString>("message");
        // The refusal set to "2" strikes while writing R-3, the second invoice written. With a
        // read-only file, the very first write, R-1, already fails.
        QTest::newRow("update refused") << false
                                        << QStringLiteral(
                                               "Rechnung R-3 kann nicht geschrieben werden: Btrieve-Fehler: 85");
        QTest::newRow("read-only file") << true
                                        << QStringLiteral(
                                               "Rechnung R-1 kann nicht geschrieben werden: Btrieve-Fehler: 46");
    }
    void failedFlagWriteHandsOverNothing()
    {
        QFETCH(bool, readOnlyFile);
        QFETCH(QString, message);
        // Built without Opened, so the permission change or the faulty back end is in place before
        // the session opens its files.
        SessionFixture f(exportFixture());
        std::unique_ptr<NativeBackend> native;
        if (readOnlyFile)
            QFile::setPermissions(QDir(f.dataDir).filePath(QStringLiteral("KL_REA_1.DAT")),
                QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        else
            native = std::make_unique<NativeBackend>("BELEXA_TEST_REFUSE_UPDATE_AT", "2");
        f.settings.EA_Kennung = 'A';
        f.settings.Jahr = 2020;
        f.session->setPeriod(QDate(2020, 3, 1), QDate(2020, 3, 31));
        QVERIFY(f.session->btnOpenDBClick());
        const ExportResult r = f.session->btnDatevClick();
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        QVERIFY(r.error.contains(QStringLiteral("Nichts wurde übergeben")));
        QCOMPARE(r.outcome, ExportOutcome::Failed);
        QCOMPARE(r.exported, 0);
        QVERIFY2(exportFolder(f).isEmpty(), qPrintable(exportFolder(f).join(u',')));
        // Only R-4 may carry flag 2, as it did in the fixture. No flag of this run was committed.
        for (const auto &[number, flag] : f.storedFlags())
            QVERIFY2(flag != 2 || number == QLatin1String("R-4"), qPrintable(number));
        // Locals are destroyed in reverse order, so without this reset native would be torn down
        // before the session.
        f.session.reset(); // its files closed by the back end that opened them
    }

    // A load that a damaged record ended blocks the export until a whole load.
    void partialLoadBlocksTheExport()
    {
        SessionFixture f(exportFixture());
        // The read fault set to "3" ends the load early, so loadComplete reports false.
        NativeBackend native("BELEXA_TEST_FAIL_READ_AT", "3");
        f.settings.EA_Kennung = 'A';
        f.settings.Jahr = 2020;
        f.session->setPeriod(QDate(2020, 3, 1), QDate(2020, 3, 31));
        QVERIFY(f.session->btnOpenDBClick());
        QVERIFY(!f.session->loadComplete());
        ExportResult r = f.session->btnDatevClick();
        QVERIFY2(r.error.contains(QStringLiteral("brach bei einem Lesefehler ab")), qPrintable(r.error));
        QVERIFY(exportFolder(f).isEmpty());
        // After the fault is cleared, a fresh open loads every row and the export completes with
        // the usual four.
        native.clearFault();
        QVERIFY(f.session->btnOpenDBClick());
        r = f.session->btnDatevClick();
        QCOMPARE(r.outcome, ExportOutcome::Complete);
        QCOMPARE(r.exported, 4);
        f.session.reset();
    }

    // Runs a crash left behind: the flags decide whether a start finishes or discards them.
    void startFinishesOrDiscardsLeftRuns_data()
    {
        QTest::addColumn<bool>("flagging");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("finished");
        // A run still writing is discarded. A run in the flagging state is finished only if R-1's
        // flag really reached 2, which the last row sets up.
        QTest::newRow("killed while writing") << false << 0 << false;
        QTest::newRow("killed before the commit") << true << 0 << false;
        QTest::newRow("killed after the commit") << true << 2 << true;
    }
    void startFinishesOrDiscardsLeftRuns()
    {
        QFETCH(bool, flagging);
        QFETCH(int, flag);
        QFETCH(bool, finished);
        Opened o;
        InvoiceTable &t = o.f.session->table();
        const int row = rowOf(t, QStringLiteral("R-1"));
        ExportRunRecord record;
        record.dataDir = o.f.dataDir;
        record.postingFile = QDir(o.f.exportDir).filePath(QStringLiteral("EXTF_DAT x.csv"));
        record.addressFile = QDir(o.f.exportDir).filePath(QStringLiteral("EXTF_ADR x.csv"));
        record.state = flagging ? ExportRunRecord::State::Flagging : ExportRunRecord::State::Writing;
        // Names R-1 by the value of its position cell and by its number, just as a real run would
        // record it.
        record.invoices.append({std::uint32_t(t.cellInteger(colReaPosition, row)), QStringLiteral("R-1")});
        record.write();
        // Each final name gets its temporary counterpart holding one line, which mimics files left
        // half-written.
        for (const QString &name : {record.postingFile, record.addressFile}) {
            QFile file(ExportRunRecord::TemporaryName(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Zeile\r\n");
        }
        if (flag == 2) {
            t.setSelectedRow(row);
            // Sets R-1's stored flag to 2 for the selected row, as if the crashed run had
            // committed.
            o.f.session->UpdateDatevKz();
        }
        o.f.restart();
        o.f.session->recoverExportRuns();
        const QStringList left = exportFolder(o.f);
        if (finished)
            QCOMPARE(left, (QStringList {QStringLiteral("EXTF_ADR x.csv"), QStringLiteral("EXTF_DAT x.csv")}));
        else
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
        const QString line = o.f.protocolLines().value(0);
        QVERIFY2(line.startsWith(QStringLiteral("Abgebrochener DATEV Export"))
                && line.contains(finished ? QStringLiteral("fertiggestellt") : QStringLiteral("verworfen")),
            qPrintable(line));
        QCOMPARE(o.f.feedback.messages.last(), line);
    }

    // A second session on the same data whose grid is stale: the flag is checked again inside
    // the transaction, nothing is handed over twice.
    void staleGridHandsNothingOverTwice()
    {
        Opened first;
        SessionFixture &f = first.f;
        IniStore store;
        TIniRecord settings = f.settings;
        RecordingFeedback feedback;
        // A second session with its own store, feedback and start time, working on the same data
        // files as the first.
        Session second(store, settings, feedback, QDateTime(QDate(2020, 6, 15), QTime(11, 0)));
        second.setPeriod(QDate(2020, 3, 1), QDate(2020, 3, 31));
        QVERIFY(second.btnOpenDBClick());
        // The first session hands over all four while the second session's grid still shows them
        // unflagged.
        QCOMPARE(f.session->btnDatevClick().exported, 4);
        const ExportResult r = second.btnDatevClick();
        QCOMPARE(r.outcome, ExportOutcome::Failed);
        QVERIFY2(r.error.contains(QStringLiteral("inzwischen anderweitig exportiert")), qPrintable(r.error));
        // Only the first run's pair of files is present, so the failed second run left no final
        // file.
        QCOMPARE(exportFolder(f).size(), 2);
        // Reloaded: a new run finds nothing left to export.
        QCOMPARE(second.btnDatevClick().exported, 0);
    }

    void refusedBeforeOpening()
    {
        SessionFixture f(exportFixture());
        // The session was never opened, so the export is refused and the folder stays empty.
        const ExportResult r = f.session->btnDatevClick();
        QCOMPARE(r.error, QStringLiteral("Bitte zuerst die Rechnungen öffnen."));
        QVERIFY(QDir(f.exportDir).entryList(QDir::Files).isEmpty());
    }

    void unusableExportDirectoryFlagsNothing_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::newRow("missing") << QStringLiteral("gibt-es-nicht");
        // A folder nobody may write to; root may write anywhere but into /proc.
        QTest::newRow("not writable") << (geteuid() == 0 ? QStringLiteral("/proc") : QStringLiteral("gesperrt"));
    }
    void unusableExportDirectoryFlagsNothing()
    {
        QFETCH(QString, directory);
        Opened o;
        // Relative names are placed under the fixture root. The absolute /proc is used as given.
        const QString path = directory.startsWith(u'/') ? directory : o.f.root.filePath(directory);
        if (directory == QLatin1String("gesperrt")) {
            QDir().mkpath(path);
            // Read and execute for the owner only: the folder can be listed but not written to.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        o.f.settings.ExportPfad = path;
        o.f.restart();
        QVERIFY(o.f.session->btnOpenDBClick());
        const ExportResult r = o.f.session->btnDatevClick();
        QVERIFY2(r.error.contains(path), qPrintable(r.error));
        QCOMPARE(r.exported, 0);
        QCOMPARE(o.f.feedback.errors.last(), r.error);
        // Only R-4, already flagged in the fixture, may carry flag 2. Nothing was flagged for a
        // file that could not be written.
        for (const auto &[number, flag] : o.f.storedFlags())
            QVERIFY2(flag != 2 || number == QLatin1String("R-4"), qPrintable(number));
    }

    void flagResetFlipsTheSelectedRow()
    {
        Opened o;
        InvoiceTable &t = o.f.session->table();
        o.f.session->ActionKZReleaseExecute(); // no selected row: nothing
        QCOMPARE(o.f.storedFlags().at(QStringLiteral("R-1")), 0);
        t.setSelectedRow(0);
        const QString number = t.cellText(colReaRechnungNr, 0).trimmed();
        // Toggles only the selected row's stored flag: its 0 becomes 2.
        o.f.session->ActionKZReleaseExecute();
        QCOMPARE(o.f.storedFlags().at(number), 2);
        // "Alle Kz. zurücksetzen" needs no selected row, but asks first; "Nein" changes nothing.
        t.setSelectedRow(-1);
        const auto before = o.f.storedFlags();
        o.f.session->ActionKZReleaseAllExecute();
        // Release-all turns flag 0 into 2 and any other flag into 0, across all rows. After the
        // toggle above, three rows hold 0 (R-2, R-5 and one more) and three hold a non-zero flag
        // (the toggled row, R-3 with 1 and R-4 with 2). That gives 3 and 3.
        QCOMPARE(o.f.feedback.questions,
            QStringList {QStringLiteral(
                "3 Rechnungen werden als exportiert markiert, 3 wieder zum Export freigegeben. Fortfahren?")});
        // The fixture answers "Nein" until answerYes is set, so the first call changes no flag.
        QCOMPARE(o.f.storedFlags(), before);
        o.f.feedback.answerYes = true;
        o.f.session->ActionKZReleaseAllExecute();
        const auto flags = o.f.storedFlags();
        QCOMPARE(flags.at(QStringLiteral("R-5")), 2);
        QCOMPARE(flags.at(number), 0);
        QCOMPARE(flags.at(QStringLiteral("R-2")), 2); // hidden rows flip too
        QCOMPARE(flags.at(QStringLiteral("R-3")), 0);
        QCOMPARE(flags.at(QStringLiteral("R-4")), 0);
    }

    // A write-protected invoice file refuses every row alike: one message, not one per row.
    void releaseAllOnAWriteProtectedFileStopsAfterOneMessage()
    {
        SessionFixture f(exportFixture());
        const QString invoices = f.dataDir + QStringLiteral("/KL_REA_1.DAT");
        // Made read-only before opening, so every flag write fails the same way.
        QVERIFY(QFile::setPermissions(invoices, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        f.settings.EA_Kennung = 'A';
        QVERIFY(f.session->btnOpenDBClick());
        const auto before = f.storedFlags();
        f.feedback.answerYes = true;
        f.session->ActionKZReleaseAllExecute();
        // Exactly one message for the whole run, even though every row's write fails.
        QCOMPARE(f.feedback.messages.size(), 1);
        QVERIFY2(f.feedback.messages[0].startsWith(QStringLiteral("Btrieve-Fehler: 46")),
            qPrintable(f.feedback.messages[0]));
        QCOMPARE(f.storedFlags(), before);
        QFile::setPermissions(invoices, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

BELEXA_TEST_MAIN(TestSessionExport)
#include "tst_session_export.moc"
