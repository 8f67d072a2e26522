/*
 * Checks how one invoice-table row becomes a business-partner address record and then one
 * semicolon-separated line. Each test fills a fresh InvoiceTable with addInvoiceRow, hands the
 * returned row to BuildAdresse, and inspects either the record's fields or the text from
 * AdressRecToLine, optionally in the V510 or V700 format. Expected lines are built from
 * defaultLine, the output of an InitAdressRec record, by replacing chosen 1-based fields, so only
 * the changed positions are spelled out. The V700 line must equal the 243-field line plus eleven
 * empty fields, and ParseCsvLine confirms that quotes and semicolons in texts stay inside their
 * fields.
 */
#include <QtTest>

#include "DatevCsv.h"
#include "TestMain.h"
#include "app/BelexaError.h"
#include "datev/AdressLine.h"
#include "grid/InvoiceTable.h"
#include "support/InvoiceRowBuilder.h"

namespace {

// The partner row most tests start from, changed per test through withCells. The account cell
// carries ten trailing blanks that must not reach the output. The 17-character key is longer than
// the 15 characters the short-name field keeps, so the example line shows the cut. The Ort cell
// holds postcode and town together, to be split into fields 18 and 19.
const InvoiceCells exampleRow {
    {colReaKundeNr, QStringLiteral("10010") + QString(10, u' ')},
    {colReaADRKey, QStringLiteral("MUSTERFIRMA-STADT")},
    {colReaADRBezeichn, QStringLiteral("Musterfirma GmbH")},
    {colReaADRBranche, QStringLiteral("Elektro")},
    {colReaADRStrasse, QStringLiteral("Hauptstr. 1")},
    {colReaADROrt, QStringLiteral("12345 Musterstadt")},
};

// Fields 1 to 243 at their defaults, as the business-partner format lays them out.
const QString defaultLine = QStringLiteral(
    ";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\""
    ";\"\";\"\";\"\";\"\";;;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\""
    "\";\"\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\""
    ";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\";\"\";"
    "\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\";;\"\";\"\";\"\";;;\"\";;;;;;;;;;;;;;;;;;;;;;;;;;\"\";\"\";"
    ";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\""
    ";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";"
    "\"\";\"\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\""
    "\";\"\";\"\";\"\";\"\";;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";;;\"\";;\"\";\"\";\"\";\"\";\""
    "\";\"\";\"\";\"\";\"\";\"\";;;;;;;;;;;;");

// Fields 244 to 254 of business partners 5, empty: text fields 244, 247 and 249 as "".
const QString emptyFields244to254 = QStringLiteral(";\"\";;;\"\";;\"\";;;;;");

QStringList fieldsOf(const QString &line)
{
    // Splits on every semicolon regardless of quotes, so it only suits lines whose fields hold no
    // semicolon, such as defaultLine; generated lines with text are read with ParseCsvLine
    // instead.
    return line.split(u';');
}

// The default line with some fields (1-based position → value as written) replaced.
QString expectedLine(const QMap<int, QString> &fields)
{
    // Keys are 1-based positions between 1 and 243, so field n lands at index n - 1. Values are
    // given already quoted, exactly as AdressRecToLine writes them, e.g. {18, "\"12345\""}.
    // Rejoining with ';' keeps the 242 separators.
    QStringList list = fieldsOf(defaultLine);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        list[it.key() - 1] = it.value();
    return list.join(u';');
}

TAdressRec build(const InvoiceCells &cells)
{
    InvoiceTable table;
    // A fresh table per call makes the record depend only on the given cells; the index returned
    // by addInvoiceRow is the row BuildAdresse reads.
    return BuildAdresse(table, addInvoiceRow(table, cells));
}

} // namespace

class TestDatevAdresse : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        TAdressRec rec;
        InitAdressRec(rec);
        const QString line = AdressRecToLine(rec);
        // An initialised record must give exactly 243 fields, i.e. 242 separators, and match
        // defaultLine character for character; every expectedLine in the other tests rests on
        // this.
        QCOMPARE(line.count(u';'), 242);
        QCOMPARE(line, defaultLine);
    }

    void example()
    {
        const QString line = AdressRecToLine(build(exampleRow));
        // Checks the leading fields literally first, so a failure shows readable text: key cut to
        // 15 characters in field 8, street in field 16, postcode and town split into fields 18 and
        // 19.
        QVERIFY(line.startsWith(QStringLiteral(
            "\"10010\";\"Musterfirma GmbH\";\"Elektro\";\"\";\"\";\"\";\"\";\"MUSTERFIRMA-STA\";\"\";\"\";\"\";\"\";"
            "\"\";\"\";\"\";\"Hauptstr. 1\";\"\";\"12345\";\"Musterstadt\";\"\";\"\";\"\";\"\";\"\";\"\";;;;\"\";")));
        // Only eight positions differ from the defaults; the account number appears in field 1 and
        // again in field 99, both without the cell's filler blanks.
        QCOMPARE(line,
            expectedLine({{1, "\"10010\""}, {2, "\"Musterfirma GmbH\""}, {3, "\"Elektro\""}, {8, "\"MUSTERFIRMA-STA\""},
                {16, "\"Hauptstr. 1\""}, {18, "\"12345\""}, {19, "\"Musterstadt\""}, {99, "\"10010\""}}));
    }

    void example700()
    {
        // The newer format only appends: the same 243 fields, then the eleven empty fields 244 to
        // 254.
        const QString line = AdressRecToLine(build(exampleRow), TDatevFormat::V700);
        QCOMPARE(line,
            expectedLine({{1, "\"10010\""}, {2, "\"Musterfirma GmbH\""}, {3, "\"Elektro\""}, {8, "\"MUSTERFIRMA-STA\""},
                {16, "\"Hauptstr. 1\""}, {18, "\"12345\""}, {19, "\"Musterstadt\""}, {99, "\"10010\""}})
                + emptyFields244to254);
    }

    // One set of rows written in both formats: the longer line holds the shorter one's 243 fields
    // unchanged, then the eleven empty fields of the newer format; read as CSV, quotes and
    // semicolons of the partner's texts stay within their fields.
    void bothFormatsFromTheSameRows_data()
    {
        QTest::addColumn<InvoiceCells>("changes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("postcode");
        QTest::newRow("example") << InvoiceCells {} << "Musterfirma GmbH"
                                 << "12345";
        // Quotes and semicolons in both name and Ort test quote doubling and that a quoted
        // semicolon does not end a field; here the text before the first blank of the Ort cell
        // counts as the postcode.
        QTest::newRow("quote and semicolon")
            << InvoiceCells {{colReaADRBezeichn, "Bau \"Nord\"; Söhne"}, {colReaADROrt, "1\"2;3 Musterstadt"}}
            << "Bau \"Nord\"; Söhne"
            << "1\"2;3";
        // An empty account and name must still give a parseable line of full length; the postcode
        // comes from the unchanged Ort cell.
        QTest::newRow("no partner") << InvoiceCells {{colReaKundeNr, ""}, {colReaADRBezeichn, ""}} << ""
                                    << "12345";
    }
    void bothFormatsFromTheSameRows()
    {
        QFETCH(InvoiceCells, changes);
        const TAdressRec rec = build(withCells(exampleRow, changes));
        const QString line4 = AdressRecToLine(rec, TDatevFormat::V510);
        const QString line5 = AdressRecToLine(rec, TDatevFormat::V700);
        QCOMPARE(line5, line4 + emptyFields244to254);

        const auto fields4 = ParseCsvLine(line4);
        const auto fields5 = ParseCsvLine(line5);
        // Both lines must parse before the sizes and fields below are read through them.
        QVERIFY(fields4 && fields5);
        QCOMPARE(fields4->size(), 243);
        QCOMPARE(fields5->size(), 254);
        QCOMPARE(fields5->first(243), *fields4);
        // Indices are 0-based: at(1) is field 2, the name, and at(17) field 18, the postcode. The
        // parsed value has the enclosing quotes removed and doubled quotes undone.
        QTEST(fields5->at(1).value, "name");
        QTEST(fields5->at(17).value, "postcode");
    }

    void samePartnerTwiceGivesEqualLines()
    {
        InvoiceTable table;
        const int first = addInvoiceRow(table, exampleRow);
        const int second = addInvoiceRow(table, exampleRow);
        // Two identical rows in one table must give identical lines, so the first BuildAdresse
        // call leaves nothing behind that alters the second.
        QCOMPARE(AdressRecToLine(BuildAdresse(table, first)), AdressRecToLine(BuildAdresse(table, second)));
    }

    void postcodeAndTown_data()
    {
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("plz");
        QTest::addColumn<QString>("town");
        // The rows fix the split: leading blanks are skipped; when the first remaining character
        // is a digit, the text up to the next blank is the postcode and the rest, without its
        // leading blanks, the town. Otherwise the whole text is the town, as with a letter prefix
        // or an umlaut.
        QTest::newRow("five-digit postcode") << "12345 Musterstadt"
                                             << "\"12345\""
                                             << "\"Musterstadt\"";
        QTest::newRow("town only") << "Musterstadt"
                                   << "\"\""
                                   << "\"Musterstadt\"";
        QTest::newRow("country prefix is a letter") << "D-12345 Musterstadt"
                                                    << "\"\""
                                                    << "\"D-12345 Musterstadt\"";
        QTest::newRow("four-digit postcode") << "1234 Musterort"
                                             << "\"1234\""
                                             << "\"Musterort\"";
        QTest::newRow("postcode alone") << "12345"
                                        << "\"12345\""
                                        << "\"\"";
        QTest::newRow("several blanks between") << "12345   Musterstadt"
                                                << "\"12345\""
                                                << "\"Musterstadt\"";
        QTest::newRow("town of two words") << "12345 Bad Muster"
                                           << "\"12345\""
                                           << "\"Bad Muster\"";
        QTest::newRow("postcode and blank") << "12345 "
                                            << "\"12345\""
                                            << "\"\"";
        QTest::newRow("leading blanks") << "  Musterstadt"
                                        << "\"\""
                                        << "\"Musterstadt\"";
        QTest::newRow("blanks before the postcode") << "  12345 Musterstadt"
                                                    << "\"12345\""
                                                    << "\"Musterstadt\"";
        QTest::newRow("umlaut first letter") << "Ümit-Straße"
                                             << "\"\""
                                             << "\"Ümit-Straße\"";
        QTest::newRow("empty") << ""
                               << "\"\""
                               << "\"\"";
    }
    void postcodeAndTown()
    {
        QFETCH(QString, ort);
        const TAdressRec rec = build(withCells(exampleRow, {{colReaADROrt, ort}}));
        QTEST(rec.Postleitzahl, "plz");
        QTEST(rec.Ort, "town");
        // Whatever the split yields, the line keeps its 242 separators.
        QCOMPARE(AdressRecToLine(rec).count(u';'), 242);
    }

    void shortNameCut_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        // The key is cut to 15 characters before quotes are doubled: in the last row the 15 kept
        // characters include one quote, which then appears doubled.
        QTest::newRow("20 characters") << "ABCDEFGHIJKLMNOPQRST"
                                       << "\"ABCDEFGHIJKLMNO\"";
        QTest::newRow("15 characters") << "ABCDEFGHIJKLMNO"
                                       << "\"ABCDEFGHIJKLMNO\"";
        QTest::newRow("shorter") << "ABC"
                                 << "\"ABC\"";
        QTest::newRow("quote inside the 15") << "AB\"CDEFGHIJKLMNOP"
                                             << "\"AB\"\"CDEFGHIJKLMN\"";
    }
    void shortNameCut()
    {
        QFETCH(QString, key);
        QTEST(build(withCells(exampleRow, {{colReaADRKey, key}})).Kurzbezeichnung, "field");
    }

    void accountFillerRemoved_data()
    {
        QTest::addColumn<QString>("kundeNr");
        QTest::addColumn<QString>("field");
        // Blanks, NULs, tabs and other control characters are stripped from both ends of the
        // account cell, while a NUL inside the number becomes a blank.
        QTest::newRow("blanks") << QStringLiteral("10010").leftJustified(15, u' ') << "\"10010\"";
        QTest::newRow("zero characters") << QStringLiteral("10010").leftJustified(15, QChar(u'\0')) << "\"10010\"";
        QTest::newRow("mixed filler") << QStringLiteral("10010 ") + QChar(u'\0') + QChar(u'\x1f') << "\"10010\"";
        QTest::newRow("leading blank") << " 10010 "
                                       << "\"10010\"";
        QTest::newRow("leading zero character and tab") << QChar(u'\0') + QStringLiteral("\t10010") << "\"10010\"";
        QTest::newRow("zero character inside")
            << QStringLiteral("100") + QChar(u'\0') + QStringLiteral("10") << "\"100 10\"";
    }
    void accountFillerRemoved()
    {
        QFETCH(QString, kundeNr);
        const TAdressRec rec = build(withCells(exampleRow, {{colReaKundeNr, kundeNr}}));
        QTEST(rec.Konto, "field");
        QTEST(rec.KundenNummer, "field");
        // Every character of the whole line must be at least 32, so no control character from the
        // cell survives anywhere.
        for (QChar c : AdressRecToLine(rec))
            QVERIFY(c.unicode() >= 32);
    }

    void textQuoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        // Text fields double each quote, keep semicolons inside the quotes, turn each control
        // character into one blank (CR LF gives two) and, unlike the account, keep trailing
        // blanks.
        QTest::newRow("quote doubled") << "Bau \"Nord\" GmbH"
                                       << "\"Bau \"\"Nord\"\" GmbH\"";
        QTest::newRow("semicolon stays") << "Müller; Söhne"
                                         << "\"Müller; Söhne\"";
        QTest::newRow("control characters become blanks") << "Erste\r\nZweite\t"
                                                          << "\"Erste  Zweite \"";
        QTest::newRow("trailing blanks kept") << "Name  "
                                              << "\"Name  \"";
    }
    void textQuoting()
    {
        QFETCH(QString, name);
        const InvoiceCells cells
            = withCells(exampleRow, {{colReaADRBezeichn, name}, {colReaADRBranche, name}, {colReaADRStrasse, name}});
        const TAdressRec rec = build(cells);
        QTEST(rec.NameUnternehmen, "field");
        QTEST(rec.Unternehmengegenstand, "field");
        QTEST(rec.Straße, "field");
    }

    void postcodeAndTownQuoted()
    {
        const TAdressRec rec = build(withCells(exampleRow, {{colReaADROrt, QStringLiteral("12\"45 Muster\"stadt")}}));
        // Postcode and town are quoted separately after the split, so a quote in either part is
        // doubled within its own field.
        QCOMPARE(rec.Postleitzahl, QStringLiteral("\"12\"\"45\""));
        QCOMPARE(rec.Ort, QStringLiteral("\"Muster\"\"stadt\""));
    }

    void emptyPartnerColumns()
    {
        const QString line = AdressRecToLine(build({}));
        // A row with no cells still gives all 243 fields; only fields 1 and 99 differ from the
        // defaults, written as empty quoted text.
        QCOMPARE(line, expectedLine({{1, "\"\""}, {99, "\"\""}}));
    }

    void unknownRowRefused()
    {
        InvoiceTable table;
        addInvoiceRow(table, exampleRow);
        // The table holds a single row, so index 5 does not exist and BuildAdresse must throw
        // BelexaError.
        QVERIFY_THROWS_EXCEPTION(BelexaError, BuildAdresse(table, 5));
    }
};

BELEXA_TEST_MAIN(TestDatevAdresse)
#include "tst_datevadresse.moc"
