// The settings dialog's logic without a window: the account rows with their IDs, the check before
// storing, the read-only lines, and what storing writes into the settings store.
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"
#include "settings/KontoTable.h"
#include "settings/OptionsValues.h"

namespace {
// Joins each row's ID and account number as "id:konto". One comparison then checks the renumbering
// and the order of accounts together. A row without an account number gives, for example, "3:".
QStringList ids(const KontoTable &table)
{
    QStringList list;
    for (const KontoRow &row : table.rows())
        list << row.id + u':' + row.konto;
    return list;
}

// Builds a store with three accounts under the IDs 0, 1 and 2. The tests pass the count to load
// themselves, so they can read fewer or more entries than these three.
IniStore threeAccounts()
{
    IniStore store;
    WriteKonto(store, QStringLiteral("0"), QStringLiteral("8400"), QStringLiteral("Erlöse 19 %"), 3);
    WriteKonto(store, QStringLiteral("1"), QStringLiteral("8300"), QStringLiteral("Erlöse 7 %"), 3);
    WriteKonto(store, QStringLiteral("2"), QStringLiteral("1776"), QStringLiteral("Umsatzsteuer"), 3);
    return store;
}
} // namespace

class TestOptionsValues : public QObject {
    Q_OBJECT
private slots:
    void loadSplitsEntries();
    void removeRenumbers_data();
    void removeRenumbers();
    void writeStoresRowsInOrderWithCount();
    void writeWithoutRowsStoresZero();
    void check_data();
    void check();
    void infoLines();
    void writeOptionsKeepsValuesAsTyped();
};

void TestOptionsValues::loadSplitsEntries()
{
    IniStore store = threeAccounts();
    // Overwrites the text of entry 1 with one holding an "=", which the loaded row must keep
    // whole.
    store.writeString(QStringLiteral("\\Konten\\Text1"), QStringLiteral("Erlöse = 7 %"));
    KontoTable table;
    table.load(store, 4); // entry 3 is missing: empty number and text
    QCOMPARE(ids(table),
        (QStringList {
            QStringLiteral("0:8400"), QStringLiteral("1:8300"), QStringLiteral("2:1776"), QStringLiteral("3:")}));
    QCOMPARE(table.rows()[1].text, QStringLiteral("Erlöse = 7 %"));
    QCOMPARE(table.rows()[3].text, QString());
    // The model's text column hands out the same text as the row, here the text of row 0.
    QCOMPARE(table.index(0, KontoTable::colKontoText).data().toString(), QStringLiteral("Erlöse 19 %"));
    // A negative count yields an empty table, and the rows of the earlier load do not survive it.
    table.load(store, -1);
    QCOMPARE(table.rowCount(), 0);
}

// The table holds three loaded rows plus one empty added row. After a removal the IDs again run
// from 0 without a gap. Removing index 4, beyond the last row, leaves all four rows as they were.
void TestOptionsValues::removeRenumbers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first") << 0
                           << QStringList {QStringLiteral("0:8300"), QStringLiteral("1:1776"), QStringLiteral("2:")};
    QTest::newRow("middle") << 1
                            << QStringList {QStringLiteral("0:8400"), QStringLiteral("1:1776"), QStringLiteral("2:")};
    QTest::newRow("last") << 3
                          << QStringList {QStringLiteral("0:8400"), QStringLiteral("1:8300"), QStringLiteral("2:1776")};
    QTest::newRow("no such row") << 4
                                 << QStringList {QStringLiteral("0:8400"), QStringLiteral("1:8300"),
                                        QStringLiteral("2:1776"), QStringLiteral("3:")};
}

void TestOptionsValues::removeRenumbers()
{
    QFETCH(int, row);
    QFETCH(QStringList, left);
    IniStore store = threeAccounts();
    KontoTable table;
    table.load(store, 3);
    // addRow returns the new row's index, which is 3 after three loaded rows.
    QCOMPARE(table.addRow(), 3);
    table.removeAt(row);
    QCOMPARE(ids(table), left);
}

// Removing row 1 (8300) moves 1776 up to row 1, and setAccount then replaces it. write then stores
// the count 2 and the entries 0 and 1 as "number=text".
void TestOptionsValues::writeStoresRowsInOrderWithCount()
{
    IniStore store = threeAccounts();
    KontoTable table;
    table.load(store, 3);
    table.removeAt(1);
    table.setAccount(1, QStringLiteral("1575"), QStringLiteral("Vorsteuer"));
    table.write(store);
    QCOMPARE(store.readInteger(QStringLiteral("\\Konten\\Anzahl")), 2);
    QCOMPARE(
        ReadKonten(store, 2), (QStringList {QStringLiteral("8400=Erlöse 19 %"), QStringLiteral("1575=Vorsteuer")}));
    // The entry beyond the count stays; readers stop at "Anzahl".
    QCOMPARE(ReadKonto(store, QStringLiteral("2")), QStringLiteral("1776=Umsatzsteuer"));
}

// Removing index 0 three times empties the table, yet write must still store the count. The
// default -1 in the read tells a stored 0 apart from an absent key.
void TestOptionsValues::writeWithoutRowsStoresZero()
{
    IniStore store = threeAccounts();
    KontoTable table;
    table.load(store, 3);
    for (int i = 0; i < 3; ++i)
        table.removeAt(0);
    table.write(store);
    QVERIFY(store.hasKey(QStringLiteral("\\Konten\\Anzahl")));
    QCOMPARE(store.readInteger(QStringLiteral("\\Konten\\Anzahl"), -1), 0);
}

// An empty message means the values pass, and empty fields pass too. The adviser number must be
// digits only, from 1001 up to 9999999 inclusive, so a blank, a letter or twenty digits fail. The
// client number runs from 1 to 99999. An account number may hold other signs, as "K-1" shows, but
// no "=".
void TestOptionsValues::check_data()
{
    QTest::addColumn<QString>("berater");
    QTest::addColumn<QString>("mandant");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("message");
    const QString none;
    QTest::newRow("all empty") << none << none << none << none;
    QTest::newRow("valid numbers") << QStringLiteral("1001") << QStringLiteral("99999") << QStringLiteral("8400")
                                   << none;
    QTest::newRow("highest adviser") << QStringLiteral("9999999") << QStringLiteral("1") << QStringLiteral("K-1")
                                     << none;
    QTest::newRow("adviser with letter") << QStringLiteral(
        "12a45") << none << none << QStringLiteral("Die Berater-Nummer „12a45“ ist keine Zahl von 1001 bis 9999999.");
    QTest::newRow("adviser too small") << QStringLiteral(
        "1000") << none << none << QStringLiteral("Die Berater-Nummer „1000“ ist keine Zahl von 1001 bis 9999999.");
    QTest::newRow("adviser with blank") << QStringLiteral(
        "29098 ") << none << none << QStringLiteral("Die Berater-Nummer „29098 “ ist keine Zahl von 1001 bis 9999999.");
    QTest::newRow("adviser far too long")
        << QStringLiteral("99999999999999999999") << none << none
        << QStringLiteral("Die Berater-Nummer „99999999999999999999“ ist keine Zahl von 1001 bis 9999999.");
    QTest::newRow("client zero") << none << QStringLiteral("0") << none
                                 << QStringLiteral("Die Mandantennummer „0“ ist keine Zahl von 1 bis 99999.");
    QTest::newRow("client negative") << none << QStringLiteral("-5") << none
                                     << QStringLiteral("Die Mandantennummer „-5“ ist keine Zahl von 1 bis 99999.");
    QTest::newRow("account with =")
        << none << none << QStringLiteral("84=00")
        << QStringLiteral("Das Automatik-Konto „84=00“ (ID 1) enthält ein Gleichheitszeichen; Kontonummern dürfen "
                          "kein „=“ enthalten.");
}

// Row 0 stays empty and row 1 gets the account, so an "=" in the account is reported with ID 1.
// The text of row 1 holds an "=" as well, and no case reports that.
void TestOptionsValues::check()
{
    QFETCH(QString, berater);
    QFETCH(QString, mandant);
    QFETCH(QString, konto);
    QFETCH(QString, message);
    TOptionsValues values;
    values.Berater = berater;
    values.Mandant = mandant;
    KontoTable table;
    table.addRow();
    table.setAccount(table.addRow(), konto, QStringLiteral("Text = mit Gleichheitszeichen"));
    QCOMPARE(checkOptions(values, table), message);
}

// Builds six read-only lines in a fixed order. The flag is shown as the word True or False, and
// the identifier as its single character.
void TestOptionsValues::infoLines()
{
    TIniRecord record;
    record.StapelBeginn = QStringLiteral("01.03.2021");
    record.StapelEnde = QStringLiteral("31.03.2021");
    record.Monat = 3;
    record.Jahr = 2021;
    record.EA_Kennung = 'A';
    record.Debug = true;
    QCOMPARE(optionsInfoLines(record),
        (QStringList {QStringLiteral("Beginn: 01.03.2021"), QStringLiteral("Ende: 31.03.2021"),
            QStringLiteral("Monat: 3"), QStringLiteral("Jahr: 2021"), QStringLiteral("E/A-Kennung: A"),
            QStringLiteral("Debug: True")}));
    record.Debug = false;
    QCOMPARE(optionsInfoLines(record).last(), QStringLiteral("Debug: False"));
}

// optionsFromRecord starts the dialog values from a record filled by InitIniRecord, and
// writeOptions writes the edited values into both the record and the store. A path with blanks is
// stored as typed, neither trimmed nor checked for existence. Choosing the known format V700,
// stored as "700", clears the unknown text kept from the file.
void TestOptionsValues::writeOptionsKeepsValuesAsTyped()
{
    IniStore store;
    TIniRecord record;
    InitIniRecord(record);
    record.StapelBeginn = QStringLiteral("01.03.2021");
    record.Jahr = 2021;
    TOptionsValues values = optionsFromRecord(record);
    values.ExportPfad = QStringLiteral(" /gibt/es/nicht ");
    values.Berater = QStringLiteral("29098");
    values.Belegfeld2 = true;
    values.DatevFormat = TDatevFormat::V700;
    record.DatevFormatUnknown = QStringLiteral("7OO"); // read from the file before the dialog opened
    KontoTable table;
    table.addRow();
    writeOptions(store, record, values, table);
    QCOMPARE(record.DatevFormat, TDatevFormat::V700);
    QCOMPARE(record.DatevFormatUnknown, QString());
    QCOMPARE(store.readString(QStringLiteral("\\Programm\\DatevFormat")), QStringLiteral("700"));
    QCOMPARE(record.ExportPfad, QStringLiteral(" /gibt/es/nicht "));
    QCOMPARE(store.readString(QStringLiteral("\\Programm\\ExportPfad")), QStringLiteral(" /gibt/es/nicht "));
    QCOMPARE(store.readString(QStringLiteral("\\Programm\\Berater")), QStringLiteral("29098"));
    QCOMPARE(store.readString(QStringLiteral("\\Programm\\StapelBeginn")), QStringLiteral("01.03.2021"));
    QCOMPARE(store.readBool(QStringLiteral("\\Konten\\Belegfeld2")), true);
    // The single empty row still counts, and its entry is the empty number and the empty text
    // joined by "=".
    QCOMPARE(store.readInteger(QStringLiteral("\\Konten\\Anzahl")), 1);
    QCOMPARE(ReadKonto(store, QStringLiteral("0")), QStringLiteral("="));
}

BELEXA_TEST_MAIN(TestOptionsValues)
#include "tst_optionsvalues.moc"
