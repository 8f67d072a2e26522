// "Rechnungen öffnen" and the loading of a year: protocol, joins, invalid dates, filter bounds,
// the load's read transaction and its remembered addresses.
#include <QtTest>

#include <sqlite3.h>

#include "BtrTestFile.h"
#include "KalmoraFixture.h"
#include "TestMain.h"
#include "source/KalmoraRecords.h"
#include "textfile/TxtFile.h"

namespace {
// Six invoices, five with ISO date strings and one with an impossible date. Only R-1001 has a
// journal record, which links it to project P-1 with a two-line subject, and the one address is
// account 10010. Loaded with direction A from 2020 on, this gives four rows: R-BAD, R-1001, R-1002
// and R-2101. R-0999 lies in 2019 and E-2001 is incoming.
QJsonObject loadFixture()
{
    QJsonArray invoices {
        fixtureInvoice(QStringLiteral("A"), QStringLiteral("2019-12-31"), QStringLiteral("R-0999"), 10),
        fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-05"), QStringLiteral("R-1001"), 119),
        fixtureInvoice(QStringLiteral("E"), QStringLiteral("2020-03-10"), QStringLiteral("E-2001"), 50),
        fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-31"), QStringLiteral("R-1002"), 238),
        fixtureInvoice(QStringLiteral("A"), QStringLiteral("2021-01-15"), QStringLiteral("R-2101"), 1)};
    // The invoice is built with an empty date and then given RechDatum as a day, month, year
    // array. 31 February cannot exist, so it loads as a row with an empty date cell that stays
    // hidden.
    QJsonObject bad = fixtureInvoice(QStringLiteral("A"), QString(), QStringLiteral("R-BAD"), 5);
    bad[QStringLiteral("RechDatum")] = QJsonArray {31, 2, 2020};
    invoices.append(bad);
    return QJsonObject {{QStringLiteral("invoices"), invoices},
        {QStringLiteral("journal"),
            QJsonArray {QJsonObject {{QStringLiteral("RechnungNr"), QStringLiteral("R-1001")},
                {QStringLiteral("Projekt"), QStringLiteral("P-1")}, {QStringLiteral("Herkunft"), QStringLiteral("R")},
                {QStringLiteral("RechArt"), QStringLiteral("N")}}}},
        {QStringLiteral("documents"),
            QJsonArray {QJsonObject {{QStringLiteral("Projekt"), QStringLiteral("P-1")},
                {QStringLiteral("Betreff"), QJsonArray {QStringLiteral("Wartung"), QStringLiteral("März 2020")}}}}},
        {QStringLiteral("addresses"),
            QJsonArray {QJsonObject {{QStringLiteral("Typ"), QStringLiteral("D")},
                {QStringLiteral("Konto"), QStringLiteral("10010")}, {QStringLiteral("Key"), QStringLiteral("MUELLER")},
                {QStringLiteral("Bezeichn"), QStringLiteral("Müller GmbH")},
                {QStringLiteral("Strasse"), QStringLiteral("Hauptstr. 1")},
                {QStringLiteral("Ort"), QStringLiteral("12345 Musterstadt")}}}}};
}

// Cells are fixed width and padded with blanks, so numbers are trimmed before they are compared.
// Hidden rows are skipped, which gives the filter's result in table order.
QStringList visibleNumbers(InvoiceTable &table)
{
    QStringList numbers;
    for (int row = 0; row < table.rows(); ++row)
        if (table.rowVisible(row))
            numbers << table.cellText(colReaRechnungNr, row).trimmed();
    return numbers;
}

// Runs one statement on a data file through a connection of its own, as another program would.
bool execOn(const QString &file, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file makes the open fail, and the statement runs only
    // if the open succeeded. False means either step failed.
    bool done = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on both paths, since sqlite3_open_v2 can hand back a handle even when the open fails.
    sqlite3_close(db);
    return done;
}

// The DATEV flag of an invoice as committed to the file, read past this process's engine.
int committedFlag(const QString &dataDir, const QByteArray &number)
{
    sqlite3 *db = nullptr;
    // Stays -1 when the file cannot be opened or no record carries the number. If several records
    // carry it, the last one read wins.
    int flag = -1;
    const QByteArray path = QFile::encodeName(QDir(dataDir).filePath(QStringLiteral("KL_REA_1.DAT")));
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT data FROM records", -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Value-initialised, so a blob shorter than the record leaves the remaining fields
            // zero. The copy below is capped at the record size, so a longer blob cannot overrun
            // it.
            TReaRecord rea {};
            std::memcpy(&rea, sqlite3_column_blob(statement, 0),
                std::min<std::size_t>(sizeof rea, std::size_t(sqlite3_column_bytes(statement, 0))));
            if (FixedText(rea.RechnungNr).trimmed() == number)
                flag = rea.Datev_KZ;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return flag;
}

// A debtor address whose account also serves as its key. Street and town are left out.
QJsonObject address(const QString &account, const QString &name)
{
    return QJsonObject {{QStringLiteral("Typ"), QStringLiteral("D")}, {QStringLiteral("Konto"), account},
        {QStringLiteral("Key"), account}, {QStringLiteral("Bezeichn"), name}};
}

// Finds the first row whose trimmed number matches, visible or not. Returns -1 when the invoice
// got no row at all.
int rowOf(InvoiceTable &table, const QString &number)
{
    for (int row = 0; row < table.rows(); ++row)
        if (table.cellText(colReaRechnungNr, row).trimmed() == number)
            return row;
    return -1;
}
} // namespace

class TestSessionLoad : public QObject {
    Q_OBJECT
private slots:
    void successfulOpeningWritesTheProtocolAndLoadsTheYear()
    {
        SessionFixture f(loadFixture());
        f.settings.EA_Kennung = 'A';
        bool enabled = false;
        connect(f.session.get(), &Session::buttonsEnabledChanged, this, [&](bool on) { enabled = on; });
        // Only March 2020 is shown, but the load itself still starts at 1 January 2020.
        f.session->setPeriod(QDate(2020, 3, 1), QDate(2020, 3, 31));
        QVERIFY(f.session->btnOpenDBClick());
        QVERIFY(enabled);
        // The second status panel tells that the protocol is being written.
        QCOMPARE(f.feedback.panels[1], QStringLiteral("Protokoll: Schreiben"));
        const QStringList lines = f.protocolLines();
        // On failure the whole protocol is printed, so a short protocol shows what was actually
        // written.
        QVERIFY2(lines.size() >= 13, qPrintable(lines.join(u'\n')));
        QCOMPARE(lines[0], QStringLiteral("Datev Export started ..."));
        QCOMPARE(lines[1], QStringLiteral("filename = ") + f.dataDir);
        QCOMPARE(lines[2], QStringLiteral("OpenREA status = 0"));
        QCOMPARE(lines[3], QStringLiteral("StatusRea status = 0"));
        QCOMPARE(lines[4], QStringLiteral("  REA RecLength: 220"));
        QVERIFY(lines[5].startsWith(QStringLiteral("  REA PageSize: ")));
        QVERIFY(lines[6].startsWith(QStringLiteral("  REA IndexCount: ")));
        // RecCount counts every stored invoice, including those the load leaves out: six in this
        // fixture.
        QCOMPARE(lines[7], QStringLiteral("  REA RecCount: 6"));
        QVERIFY(lines[8].startsWith(QStringLiteral("  REA FileFlags: ")));
        // After the invoice file statistics, the three joined files are opened in turn, and a
        // dashed line closes the opening block.
        QCOMPARE(lines.mid(9, 4),
            (QStringList {QStringLiteral("OpenJOU status = 0"), QStringLiteral("OpenADR status = 0"),
                QStringLiteral("OpenFKT status = 0"), QStringLiteral("------------------------ ")}));
        // From 1 January of the year on, later years included, in date order; one direction.
        InvoiceTable &table = f.session->table();
        // Four rows: R-0999 lies before 2020 and E-2001 is incoming, while R-BAD still gets a row
        // with an empty date.
        QCOMPARE(table.rows(), 4);
        QCOMPARE(table.cellText(colReaRechnungNr, table.rows() - 1).trimmed(), QStringLiteral("R-2101"));
        // R-2101 is loaded but lies outside March, and R-BAD stays hidden for its date, so only
        // two rows show.
        QCOMPARE(visibleNumbers(table), (QStringList {QStringLiteral("R-1001"), QStringLiteral("R-1002")}));
        QCOMPARE(table.footer().visibleCount, 2);
        // The footer sums only visible rows: 119 + 238 = 357.
        QCOMPARE(table.footer().brutto, 357.0);
        // The progress bar ends full once the load is over.
        QCOMPARE(f.feedback.progressPosition, f.feedback.progressMaximum);
    }

    void rowsCarryTheJoinedRecords()
    {
        SessionFixture f(loadFixture());
        f.settings.EA_Kennung = 'A';
        QVERIFY(f.session->btnOpenDBClick());
        InvoiceTable &t = f.session->table();
        const int joined = rowOf(t, QStringLiteral("R-1001"));
        // The number cell keeps its full fixed width of fifteen characters; only the helpers trim
        // it.
        QCOMPARE(t.cellText(colReaRechnungNr, joined), QStringLiteral("R-1001         "));
        QCOMPARE(t.cellText(colReaRechDatum, joined), QStringLiteral("05.03.2020"));
        // Amounts use the German decimal comma with two places.
        QCOMPARE(t.cellText(colReaBrutto, joined), QStringLiteral("119,00"));
        // The boolean field is shown as the text False.
        QCOMPARE(t.cellText(colReaSteuerOderNetto, joined), QStringLiteral("False"));
        QCOMPARE(t.cellText(colReaDatev_KZ, joined), QStringLiteral("0"));
        QCOMPARE(t.cellText(colReaKundeName, joined).trimmed(), QStringLiteral("Müller GmbH"));
        QCOMPARE(t.cellText(colReaHerkunft, joined), QStringLiteral("R"));
        QCOMPARE(t.cellText(colReaRechArt, joined), QStringLiteral("N"));
        // The subject array from the documents file is joined with every line ended by CRLF, the
        // last one included.
        QCOMPARE(t.cellText(colReaFktBetreff, joined), QStringLiteral("Wartung\r\nMärz 2020\r\n"));
        QCOMPARE(t.cellText(colReaADRBezeichn, joined), QStringLiteral("Müller GmbH"));
        QCOMPARE(t.cellText(colReaADROrt, joined), QStringLiteral("12345 Musterstadt"));
        // The test only requires a non-negative position, not a particular value.
        QVERIFY(t.cellInteger(colReaPosition, joined) >= 0);
        // Nothing in the fixture fills this cell, so it stays empty.
        QCOMPARE(t.cellText(colReaADLName1, joined), QString());

        // Without a journal record: character 0 cells, no subject, the address still filled.
        const int lonely = rowOf(t, QStringLiteral("R-1002"));
        // The character fields of a missing journal record read as one NUL character, not as an
        // empty string.
        QCOMPARE(t.cellText(colReaHerkunft, lonely), QString(QChar(0)));
        QCOMPARE(t.cellText(colReaRechArt, lonely), QString(QChar(0)));
        QCOMPARE(t.cellText(colReaFktBetreff, lonely), QString());
        // The address join does not go through the journal, so R-1002 still finds address MUELLER.
        QCOMPARE(t.cellText(colReaADRKey, lonely), QStringLiteral("MUELLER"));
    }

    // An impossible date empties its own cell; only a bad or missing invoice date hides the
    // invoice, and those are named in the protocol and counted in one message per opening.
    void invalidDatesHideOnlyWhatTheyMust()
    {
        // Builds an invoice dated 10 March 2020, then replaces RechDatum with either a date string
        // or a day, month, year array. It can also set one more field.
        const auto invoice = [](const QString &number, const QJsonValue &rech, const char *field = nullptr,
                                 const QJsonValue &other = QJsonValue()) {
            QJsonObject o = fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-10"), number, 10);
            o[QStringLiteral("RechDatum")] = rech;
            if (field)
                o[QLatin1String(field)] = other;
            return o;
        };
        const QJsonArray impossible {30, 2, 2020};
        const QJsonArray zero {0, 0, 0};
        // An incoming invoice with no date. With direction A it is never loaded, so it must not be
        // reported either.
        QJsonObject undatedIncoming = invoice(QStringLiteral("E-NODATE"), zero);
        undatedIncoming[QStringLiteral("EA_KZ")] = QStringLiteral("E");
        SessionFixture f(QJsonObject {{QStringLiteral("invoices"),
            QJsonArray {invoice(QStringLiteral("R-OK"), QStringLiteral("2020-03-10"), "ZahlDatum",
                            QStringLiteral("2020-04-09")),
                invoice(QStringLiteral("R-PAY"), QStringLiteral("2020-03-10"), "ZahlDatum", impossible),
                invoice(QStringLiteral("R-SKONTO"), QStringLiteral("2020-03-10"), "SkontoDatum", impossible),
                invoice(QStringLiteral("R-BAD"), impossible),
                invoice(QStringLiteral("R-NODAY"), QJsonArray {0, 3, 2020}),
                invoice(QStringLiteral("R-YEAR0"), QJsonArray {5, 3, 0}), invoice(QStringLiteral("R-NODATE"), zero),
                undatedIncoming}}});
        f.settings.EA_Kennung = 'A';
        f.session->setPeriod(QDate(2020, 1, 1), QDate(2020, 12, 31));
        QVERIFY(f.session->btnOpenDBClick());
        InvoiceTable &t = f.session->table();
        // Bad payment or discount dates only empty their own cells, so R-PAY and R-SKONTO stay
        // visible. R-BAD and R-NODAY keep rows, but those rows are hidden.
        QCOMPARE(visibleNumbers(t), (QStringList {"R-OK", "R-PAY", "R-SKONTO"}));
        const struct {
            const char *number, *rech, *zahl, *skonto;
        } cells[] = {{"R-OK", "10.03.2020", "09.04.2020", ""}, {"R-PAY", "10.03.2020", "", ""},
            {"R-SKONTO", "10.03.2020", "", ""}, {"R-BAD", "", "", ""}, {"R-NODAY", "", "", ""}};
        for (const auto &c : cells) {
            const int row = rowOf(t, QLatin1String(c.number));
            QVERIFY2(row >= 0, c.number);
            QCOMPARE(t.cellText(colReaRechDatum, row), QLatin1String(c.rech));
            QCOMPARE(t.cellText(colReaZahlDatum, row), QLatin1String(c.zahl));
            QCOMPARE(t.cellText(colReaSkontoDatum, row), QLatin1String(c.skonto));
        }
        // An all-zero date and a year 0 both leave the invoice without any row.
        QCOMPARE(rowOf(t, QStringLiteral("R-NODATE")), -1);
        QCOMPARE(rowOf(t, QStringLiteral("R-YEAR0")), -1);
        const QStringList lines = f.protocolLines();
        for (const char *line :
            {"Ungültiges Datum in Rechnung R-PAY ZahlDatum", "Ungültiges Datum in Rechnung R-SKONTO SkontoDatum",
                "Ungültiges Datum in Rechnung R-BAD RechDatum", "Ungültiges Datum in Rechnung R-NODAY RechDatum",
                "Ungültiges Datum in Rechnung R-YEAR0 RechDatum", "Rechnung ohne Rechnungsdatum: R-NODATE"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
        QVERIFY(!lines.contains(QStringLiteral("Rechnung ohne Rechnungsdatum: E-NODATE")));
        // The count works out as follows: R-BAD, R-NODAY and R-YEAR0 have an invalid invoice date
        // and R-NODATE has none, 3 + 1 = 4. R-PAY and R-SKONTO are only logged, since they still
        // show.
        QCOMPARE(f.feedback.messages,
            QStringList {QStringLiteral("4 Rechnung(en) können nicht angezeigt oder exportiert werden, bis ihr "
                                        "Rechnungsdatum in Kalmora korrigiert ist: 3 mit ungültigem und 1 ohne "
                                        "Rechnungsdatum. Die Rechnungsnummern stehen im Protokoll.")});

        // Reloads (period, direction, export, flag reset) do not repeat the message.
        f.session->ActionJahrPrevExecute();
        f.session->ActionJahrNextExecute();
        const ExportResult exported = f.session->btnDatevClick();
        QVERIFY2(exported.error.isEmpty(), qPrintable(exported.error));
        // The three visible invoices are exported. R-PAY's emptied payment date does not stop it,
        // and its flag becomes 2.
        QCOMPARE(exported.exported, 3);
        QCOMPARE(f.storedFlags().at(QStringLiteral("R-PAY")), 2);
        QCOMPARE(f.feedback.messages.size(), 1);
        // A fresh opening counts again and gives a second message.
        QVERIFY(f.session->btnOpenDBClick());
        QCOMPARE(f.feedback.messages.size(), 2);
    }

    void failedOpeningStopsAndReports()
    {
        SessionFixture f(loadFixture());
        // Points the data path at a directory that does not exist, so the first open fails with
        // status 12.
        f.settings.MasterPfad = f.root.filePath(QStringLiteral("missing"));
        bool enabled = false;
        connect(f.session.get(), &Session::buttonsEnabledChanged, this, [&](bool on) { enabled = on; });
        QVERIFY(!f.session->btnOpenDBClick());
        QVERIFY(!enabled);
        QCOMPARE(f.feedback.infos.size(), 1);
        QVERIFY(f.feedback.infos[0].startsWith(QStringLiteral("Btrieve-Fehler: 12\n\nDatei: ")));
        QVERIFY(f.feedback.infos[0].contains(QStringLiteral("KL_REA_1.DAT")));
        const QStringList lines = f.protocolLines();
        // After the start lines only the failed open and the closing dashes follow: the other
        // files are not opened once the invoice file fails.
        QCOMPARE(lines.mid(2),
            (QStringList {QStringLiteral("OpenREA status = 12"), QStringLiteral("------------------------ ")}));
        // The table stays empty and the buttons stay disabled.
        QCOMPARE(f.session->table().rows(), 0);
    }

    void debugAddsEngineVersionsAndLookups()
    {
        SessionFixture f(loadFixture());
        f.settings.EA_Kennung = 'A';
        f.settings.Debug = true;
        QVERIFY(f.session->btnOpenDBClick());
        const QStringList lines = f.protocolLines();
        // In debug mode the engine version header comes second, pushing the filename line down.
        QCOMPARE(lines[1], QStringLiteral("Btrieve Versions returned are:"));
        QVERIFY(lines[2].contains(u'.'));
        QVERIFY(lines.contains(QStringLiteral("GetEqualFKT status = 0; Projekt: P-1")));
        // An invoice without a journal record looks up an empty project and gets status 4.
        QVERIFY(lines.contains(QStringLiteral("GetEqualFKT status = 4; Projekt: ")));
    }

    void reloadBeforeOpeningEndsWithOneMessage()
    {
        SessionFixture f(loadFixture());
        // Reloading by direction before any opening shows no rows and ends with exactly one info
        // or message.
        f.session->btnEingangClick();
        QCOMPARE(f.session->table().rows(), 0);
        QCOMPARE(f.feedback.infos.size() + f.feedback.messages.size(), 1);
    }

    void secondOpeningReopensAndAppendsToTheProtocol()
    {
        SessionFixture f(loadFixture());
        f.settings.EA_Kennung = 'A';
        QVERIFY(f.session->btnOpenDBClick());
        QVERIFY(f.session->btnOpenDBClick());
        // The second load replaces the rows instead of adding to them, so there are still four.
        QCOMPARE(f.session->table().rows(), 4);
        // The protocol is appended to, so the start line appears once per opening.
        QCOMPARE(f.protocolLines().count(QStringLiteral("Datev Export started ...")), 2);
        QVERIFY(f.feedback.infos.isEmpty());
    }

    // A read that fails in the middle of the load ends it with one message, and ends its read
    // transaction: the flag write after it is committed at once.
    void loadFailingMidwayEndsItsTransaction()
    {
        SessionFixture f(loadFixture());
        f.settings.EA_Kennung = 'A';
        // R-1002's record cut short: the engine reports an I/O error when the load reaches it.
        QVERIFY(execOn(QDir(f.dataDir).filePath(QStringLiteral("KL_REA_1.DAT")),
            "UPDATE records SET data = substr(data, 1, 100) WHERE substr(data, 18, 6) = CAST('R-1002' AS BLOB)"));
        // The opening itself still succeeds; the failed read only ends the load with a message.
        QVERIFY(f.session->btnOpenDBClick());
        InvoiceTable &t = f.session->table();
        QCOMPARE(t.rows(), 2); // R-BAD and R-1001, before the damaged record
        QVERIFY(f.feedback.messages.join(u'|').contains(QStringLiteral("Btrieve-Fehler: 2\n")));
        // Ending a transaction now reports that none is open, so the broken load left no read
        // transaction behind.
        QCOMPARE(testTransaction(Btr::OpEndTransaction), Btr::StatusNoTransaction);

        t.setSelectedRow(rowOf(t, QStringLiteral("R-1001")));
        QVERIFY(f.session->UpdateDatevKz(Session::FlagWrite::MarkExported));
        // committedFlag reads through its own connection, so seeing 2 there means the MarkExported
        // write was already committed.
        QCOMPARE(committedFlag(f.dataDir, "R-1001"), 2);
    }

    // Invoices of two accounts in turn get each its own address; a change of an address between
    // two loads shows in the second.
    void addressesFollowTheirAccountsAndChangesBetweenLoads()
    {
        // Six invoices dated 1 to 6 March 2020, zero-padded by arg (i = 0 gives 2020-03-01). Even
        // i get account 10010 and odd i get 10020.
        QJsonArray invoices;
        for (int i = 0; i < 6; ++i) {
            QJsonObject invoice
                = fixtureInvoice(QStringLiteral("A"), QStringLiteral("2020-03-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                    QStringLiteral("R-%1").arg(i), 10 + i);
            invoice[QStringLiteral("KundeNr")] = i % 2 == 0 ? QStringLiteral("10010") : QStringLiteral("10020");
            invoices.append(invoice);
        }
        SessionFixture f(QJsonObject {{QStringLiteral("invoices"), invoices},
            {QStringLiteral("addresses"),
                QJsonArray {address(QStringLiteral("10010"), QStringLiteral("Müller GmbH")),
                    address(QStringLiteral("10020"), QStringLiteral("Schäfer KG"))}}});
        f.settings.EA_Kennung = 'A';
        QVERIFY(f.session->btnOpenDBClick());
        InvoiceTable &t = f.session->table();
        QCOMPARE(t.rows(), 6);
        // Each row switches account from the one before, so an address kept from the previous row
        // would show under the wrong account.
        for (int row = 0; row < t.rows(); ++row) {
            const bool first = t.cellText(colReaKundeNr, row).trimmed() == QLatin1String("10010");
            QCOMPARE(t.cellText(colReaADRKonto, row), first ? QStringLiteral("10010") : QStringLiteral("10020"));
            QCOMPARE(t.cellText(colReaADRBezeichn, row),
                first ? QStringLiteral("Müller GmbH") : QStringLiteral("Schäfer KG"));
        }

        // Bezeichn (offset 42, counted) of 10020 becomes "Neu AG".
        QVERIFY(execOn(QDir(f.dataDir).filePath(QStringLiteral("KL_ADR_1.DAT")),
            "UPDATE records SET data = substr(data, 1, 42) || X'064E6575204147' || substr(data, 50)"
            " WHERE substr(data, 2, 5) = CAST('10020' AS BLOB)"));
        // Reloads the year directly into the same table, with no new opening, so the changed
        // address record has to be read again.
        f.session->LoadReaJahr(2020, 'A');
        for (int row = 0; row < t.rows(); ++row) {
            const bool first = t.cellText(colReaKundeNr, row).trimmed() == QLatin1String("10010");
            QCOMPARE(
                t.cellText(colReaADRBezeichn, row), first ? QStringLiteral("Müller GmbH") : QStringLiteral("Neu AG"));
        }
    }

    void filterBounds_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<char>("direction");
        QTest::addColumn<QStringList>("visible");
        // Both bounds are inclusive: with begin and end both on 5 March, R-1001 still shows.
        QTest::newRow("end day inclusive")
            << QDate(2020, 3, 5) << QDate(2020, 3, 5) << 'A' << QStringList {QStringLiteral("R-1001")};
        // 6 to 30 March is empty: R-1001 lies before it and R-1002 falls on the 31st.
        QTest::newRow("day after hidden") << QDate(2020, 3, 6) << QDate(2020, 3, 30) << 'A' << QStringList {};
        // A begin after the end shows nothing, without an error.
        QTest::newRow("begin after end") << QDate(2020, 4, 1) << QDate(2020, 3, 1) << 'A' << QStringList {};
        // R-0999 was never loaded and R-BAD stays hidden, so the whole range shows three.
        QTest::newRow("whole range") << QDate(2020, 1, 1) << QDate(2021, 12, 31) << 'A'
                                     << QStringList {QStringLiteral("R-1001"), QStringLiteral("R-1002"),
                                            QStringLiteral("R-2101")};
        // Direction letters are compared as they stand, so 'a' matches no 'A' row.
        QTest::newRow("lower case direction matches nothing")
            << QDate(2020, 1, 1) << QDate(2021, 12, 31) << 'a' << QStringList {};
    }
    void filterBounds()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(char, direction);
        QFETCH(QStringList, visible);
        SessionFixture f(loadFixture());
        f.settings.EA_Kennung = 'A';
        QVERIFY(f.session->btnOpenDBClick());
        // The direction is changed only after loading, so the filter alone applies it to the rows
        // loaded for A.
        f.settings.EA_Kennung = direction;
        f.session->setPeriod(begin, end);
        f.session->ActionBtnFilterExecute();
        QCOMPARE(visibleNumbers(f.session->table()), visible);
        QCOMPARE(f.session->table().footer().visibleCount, visible.size());
    }
};

BELEXA_TEST_MAIN(TestSessionLoad)
#include "tst_session_load.moc"
