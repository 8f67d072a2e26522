/*
 * Checks how one invoice-table row becomes a posting record through BuildBuchung and then a
 * semicolon-separated line through BuchungRecToLine, in the V510 and V700 formats. The helper
 * build fills a fresh InvoiceTable and passes the row, a TIniRecord of switches and a list of
 * automatic accounts, then returns both the record and its line. The tests fix how direction (A or
 * E) and the amount's sign choose accounts, tax key and posting text; how dates, amounts and
 * numbers are normalised and quoted; and which bad cells raise ConversionError or BelexaError with
 * what message. Expected lines are assembled from literal text for fields 1 to 14, defaults15to113
 * and the last fields.
 */
#include <QtTest>

#include "DatevCsv.h"
#include "TestMain.h"
#include "app/BelexaError.h"
#include "datev/BuchungLine.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"
#include "support/InvoiceRowBuilder.h"

namespace {

// Outgoing invoice R-1001 of 119,00 at 19 % on revenue account 8400.
const InvoiceCells exampleRow {
    {colReaEA_KZ, QStringLiteral("A")},
    {colReaRechDatum, QStringLiteral("05.03.2020")},
    {colReaRechnungNr, QStringLiteral("R-1001")},
    {colReaKundeNr, QStringLiteral("10010")},
    {colReaKundeName, QStringLiteral("Musterfirma GmbH")},
    {colReaSteuerProzent, QStringLiteral("19,00")},
    {colReaBrutto, QStringLiteral("119,00")},
    {colReaSachkonto, QStringLiteral("8400")},
};

// The separator after field 14, then fields 15 to 113 at their defaults.
const QString defaults15to113 = QStringLiteral(";;\"\";;;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
                                               "\"\";\"\";\"\";\"\";\"\";\"\";\"\";;\"\";;\"\";;"
                                               ";;;;\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
                                               "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
                                               "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
                                               "\"\";\"\";\"\";;;;\"\";;;;\"\";\"\";;\"\";;;;"
                                               "\"\";\"\";;\"\";;\"\";;\"\";\"\";;\"\";");

// Fields 117 to 125 of posting batch 13, empty: text fields 118, 120, 121 and 123 as "".
const QString emptyFields117to125 = QStringLiteral(";;\"\";;\"\";\"\";;\"\";;");

// Pairs a record with the line BuchungRecToLine writes for it without a format argument, so a test
// can check single fields and the whole line from one build.
struct Built {
    TBuchungRec rec;
    QString line;
};

// Each call uses a fresh single-row table; by default it passes a default-constructed TIniRecord
// and no automatic accounts.
Built build(const InvoiceCells &cells, const TIniRecord &ini = TIniRecord(), const QStringList &automatic = {})
{
    InvoiceTable table;
    const int row = addInvoiceRow(table, cells);
    // Entries of automatic have the form account=description; a matching Sachkonto changes the tax
    // key, as taxKey and automaticAccountMatch show.
    const TBuchungRec rec = BuildBuchung(table, row, ini, automatic);
    return {rec, BuchungRecToLine(rec)};
}

// Overload for the tax-key tests: starts from exampleRow, sets only BULeer on an otherwise default
// ini and passes the account list through.
Built build(const InvoiceCells &changes, bool buLeer, const QStringList &automatic)
{
    TIniRecord ini;
    ini.BULeer = buLeer;
    return build(withCells(exampleRow, changes), ini, automatic);
}

} // namespace

class TestDatevBuchung : public QObject {
    Q_OBJECT
private slots:
    void outgoingInvoiceExample_data()
    {
        QTest::addColumn<TDatevFormat>("format");
        QTest::addColumn<QString>("line");
        // Fields 1 to 14 of exampleRow: amount without sign, "S", customer 10010 in field 7
        // against Sachkonto 8400 in field 8, tax key 3 for 19 %, day and month in field 10,
        // invoice number in field 11, text "AR" in field 14. The closing ";1;;" gives field 114
        // the value 1 and leaves fields 115 and 116 empty.
        const QString line510 = QStringLiteral("119,00;\"S\";\"\";;;\"\";10010;8400;\"3\";0503;\"R-1001\";\"\";;\"AR\"")
            + defaults15to113 + QStringLiteral(";1;;");
        QTest::newRow("510") << TDatevFormat::V510 << line510;
        // V700 writes the same 116 fields, then the nine empty fields 117 to 125.
        QTest::newRow("700") << TDatevFormat::V700 << line510 + emptyFields117to125;
    }
    void outgoingInvoiceExample()
    {
        QFETCH(TDatevFormat, format);
        QTEST(BuchungRecToLine(build(exampleRow).rec, format), "line");
    }

    // One set of rows written in both formats: the longer line holds the shorter one's 116 fields
    // unchanged, then the nine empty fields of the newer format. Read as CSV, every line splits
    // into its fields, and a quote or semicolon of an invoice number stays within its field.
    void bothFormatsFromTheSameRows_data()
    {
        QTest::addColumn<InvoiceCells>("changes");
        QTest::addColumn<bool>("belegfeld2");
        QTest::addColumn<QStringList>("automatic");
        QTest::addColumn<QString>("belegfeld1");
        QTest::newRow("outgoing") << InvoiceCells {} << false << QStringList {} << "R-1001";
        // A credit note keeps the invoice number in field 11; only accounts and tax key react to
        // the sign.
        QTest::newRow("credit note") << InvoiceCells {{colReaBrutto, "-119,00"}} << false << QStringList {} << "R-1001";
        QTest::newRow("incoming 7 %") << InvoiceCells {{colReaEA_KZ, "E"}, {colReaSteuerProzent, "7,00"},
            {colReaSachkonto, "3300"}, {colReaRechnungNr, "E-77"}}
                                      << false << QStringList {} << "E-77";
        // An automatic account changes the tax key but not the field count or the invoice number.
        QTest::newRow("automatic account") << InvoiceCells {} << false << QStringList {"8400=Erlöse"} << "R-1001";
        QTest::newRow("quote and semicolon, Belegfeld 2")
            << InvoiceCells {{colReaRechnungNr, "R\"1;2"}} << true << QStringList {} << "R\"1;2";
        // An invoice number of two quotes must come back as exactly two quotes after parsing, so
        // it is written as six quote characters in all.
        QTest::newRow("only quotes") << InvoiceCells {{colReaRechnungNr, "\"\""}} << false << QStringList {} << "\"\"";
    }
    void bothFormatsFromTheSameRows()
    {
        QFETCH(InvoiceCells, changes);
        QFETCH(bool, belegfeld2);
        QFETCH(QStringList, automatic);
        TIniRecord ini;
        ini.Belegfeld2 = belegfeld2;
        const TBuchungRec rec = build(withCells(exampleRow, changes), ini, automatic).rec;
        const QString line510 = BuchungRecToLine(rec, TDatevFormat::V510);
        const QString line700 = BuchungRecToLine(rec, TDatevFormat::V700);
        QCOMPARE(line700, line510 + emptyFields117to125);

        const auto fields510 = ParseCsvLine(line510);
        const auto fields700 = ParseCsvLine(line700);
        QVERIFY(fields510 && fields700);
        // The field counts hold even where the invoice number contains a semicolon, because
        // ParseCsvLine honours the quotes around it.
        QCOMPARE(fields510->size(), 116);
        QCOMPARE(fields700->size(), 125);
        QCOMPARE(fields700->first(116), *fields510);
        // at(10) is field 11, Belegfeld1, and at(11) field 12, Belegfeld2, which repeats
        // Belegfeld1 only when the switch is on and is otherwise empty.
        QTEST(fields700->at(10).value, "belegfeld1");
        QCOMPARE(fields700->at(11).value, belegfeld2 ? fields700->at(10).value : QString());
        // In every row here Belegfeld1 is written as a quoted field, even when its text consists
        // only of quotes.
        QCOMPARE(fields700->at(10).quoted, true);
    }

    void creditNoteExample()
    {
        const QString line = build(withCells(exampleRow, {{colReaBrutto, QStringLiteral("-119,00")}})).line;
        // A negative amount swaps fields 7 and 8, turns tax key 3 into 23 and drops the sign from
        // the amount; field 2 stays "S" and the text "AR".
        QCOMPARE(line,
            QStringLiteral("119,00;\"S\";\"\";;;\"\";8400;10010;\"23\";0503;\"R-1001\";\"\";;\"AR\"") + defaults15to113
                + QStringLiteral(";1;;"));
    }

    void initGivesDefaults()
    {
        TBuchungRec rec;
        InitBuchungRec(rec);
        const QString line = BuchungRecToLine(rec);
        // An initialised record has 116 fields: amount, accounts and date are empty unquoted
        // fields, text fields empty quotes, and field 114 is empty here but 1 after BuildBuchung.
        QCOMPARE(line.count(u';'), 115);
        QCOMPARE(line,
            QStringLiteral(";\"\";\"\";;;\"\";;;\"\";;\"\";\"\";;\"\"") + defaults15to113 + QStringLiteral(";;;"));
    }

    void taxKey_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("brutto");
        QTest::addColumn<bool>("buLeer");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("key");
        // The rows fix the key: 19 % gives 3 and 7 % gives 2, a negative amount gives 23 and 22
        // (even -0,01), a zero amount counts as positive, and other rates such as 16 or 19,50 give
        // an empty key. With an automatic account a positive amount gets no key and any negative
        // one gets 20 whatever the rate. BULeer empties the key in every row, and a direction
        // other than A or E does too.
        QTest::newRow("19 positive") << "A"
                                     << "19,00"
                                     << "119,00" << false << false << "\"3\"";
        QTest::newRow("19 negative") << "A"
                                     << "19,00"
                                     << "-119,00" << false << false << "\"23\"";
        QTest::newRow("19 zero amount") << "A"
                                        << "19,00"
                                        << "0,00" << false << false << "\"3\"";
        QTest::newRow("7 positive") << "A"
                                    << "7,00"
                                    << "107,00" << false << false << "\"2\"";
        QTest::newRow("7 -0,01") << "A"
                                 << "7,00"
                                 << "-0,01" << false << false << "\"22\"";
        QTest::newRow("16 positive") << "A"
                                     << "16,00"
                                     << "116,00" << false << false << "\"\"";
        QTest::newRow("16 negative") << "A"
                                     << "16,00"
                                     << "-116,00" << false << false << "\"\"";
        QTest::newRow("0 positive") << "A"
                                    << "0,00"
                                    << "100,00" << false << false << "\"\"";
        QTest::newRow("0 negative") << "A"
                                    << "0,00"
                                    << "-100,00" << false << false << "\"\"";
        QTest::newRow("19,5 not 19") << "A"
                                     << "19,50"
                                     << "100,00" << false << false << "\"\"";
        QTest::newRow("automatic positive") << "A"
                                            << "19,00"
                                            << "119,00" << false << true << "\"\"";
        QTest::newRow("automatic negative") << "A"
                                            << "19,00"
                                            << "-119,00" << false << true << "\"20\"";
        QTest::newRow("automatic negative rate 16") << "A"
                                                    << "16,00"
                                                    << "-116,00" << false << true << "\"20\"";
        QTest::newRow("BULeer 19") << "A"
                                   << "19,00"
                                   << "119,00" << true << false << "\"\"";
        QTest::newRow("BULeer automatic negative") << "A"
                                                   << "19,00"
                                                   << "-119,00" << true << true << "\"\"";
        QTest::newRow("incoming 19 positive") << "E"
                                              << "19,00"
                                              << "119,00" << false << false << "\"3\"";
        QTest::newRow("incoming 7 negative") << "E"
                                             << "7,00"
                                             << "-107,00" << false << false << "\"22\"";
        QTest::newRow("incoming automatic negative") << "E"
                                                     << "7,00"
                                                     << "-107,00" << false << true << "\"20\"";
        QTest::newRow("unknown direction") << "X"
                                           << "19,00"
                                           << "119,00" << false << false << "\"\"";
    }
    void taxKey()
    {
        QFETCH(QString, direction);
        QFETCH(QString, rate);
        QFETCH(QString, brutto);
        QFETCH(bool, buLeer);
        QFETCH(bool, automatic);
        // Both lists hold an unrelated 1000 entry; only the automatic case adds an entry for 8400,
        // the Sachkonto of exampleRow.
        const QStringList accounts = automatic
            ? QStringList {QStringLiteral("1000=Kasse"), QStringLiteral("8400=Erlöse 19 %")}
            : QStringList {QStringLiteral("1000=Kasse")};
        const Built b
            = build({{colReaEA_KZ, direction}, {colReaSteuerProzent, rate}, {colReaBrutto, brutto}}, buLeer, accounts);
        QTEST(b.rec.BUSchlüssel, "key");
    }

    void automaticAccountMatch_data()
    {
        QTest::addColumn<QString>("sachkonto");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<bool>("automatic");
        // An entry matches when its text before the first '=' equals the trimmed Sachkonto
        // exactly; a longer or shorter account does not match, and an entry without '=' never
        // does.
        QTest::newRow("equal") << "8400" << QStringList {"8400=Erlöse 19 %"} << true;
        QTest::newRow("cell with blanks") << " 8400 " << QStringList {"8400=Erlöse 19 %"} << true;
        QTest::newRow("only up to the first =") << "8400" << QStringList {"8400=a=b"} << true;
        QTest::newRow("longer account") << "8400" << QStringList {"84000=Erlöse"} << false;
        QTest::newRow("prefix only") << "84000" << QStringList {"8400=Erlöse"} << false;
        QTest::newRow("entry without =") << "8400" << QStringList {"8400"} << false;
        QTest::newRow("empty list") << "8400" << QStringList {} << false;
    }
    void automaticAccountMatch()
    {
        QFETCH(QString, sachkonto);
        QFETCH(QStringList, accounts);
        QFETCH(bool, automatic);
        // A negative amount at 19 % tells the two apart: "20" automatic, "23" otherwise.
        const Built b = build({{colReaSachkonto, sachkonto}, {colReaBrutto, QStringLiteral("-1,00")}}, false, accounts);
        QCOMPARE(b.rec.BUSchlüssel, automatic ? QStringLiteral("\"20\"") : QStringLiteral("\"23\""));
        // An entry's account is compared without regard to case (an exported account has digits only).
        QVERIFY(IsAutomaticAccount(QStringLiteral("abc"), {QStringLiteral("ABC=Konto")}));
    }

    void accountsByDirectionAndSign_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("brutto");
        QTest::addColumn<QString>("konto");
        QTest::addColumn<QString>("gegenkonto");
        QTest::addColumn<QString>("text");
        // With A and a non-negative amount the customer number goes to Konto and the Sachkonto to
        // Gegenkonto; E does the reverse, and a negative amount swaps them again. The direction
        // must be exactly "A" or "E": lower case, empty or with a trailing blank, both accounts
        // stay empty and the text is an empty quoted field.
        QTest::newRow("A positive") << "A"
                                    << "119,00"
                                    << "10010"
                                    << "8400"
                                    << "\"AR\"";
        QTest::newRow("A zero") << "A"
                                << "0,00"
                                << "10010"
                                << "8400"
                                << "\"AR\"";
        QTest::newRow("A negative") << "A"
                                    << "-119,00"
                                    << "8400"
                                    << "10010"
                                    << "\"AR\"";
        QTest::newRow("E positive") << "E"
                                    << "119,00"
                                    << "8400"
                                    << "10010"
                                    << "\"ER\"";
        QTest::newRow("E negative") << "E"
                                    << "-119,00"
                                    << "10010"
                                    << "8400"
                                    << "\"ER\"";
        QTest::newRow("lower-case a") << "a"
                                      << "119,00"
                                      << ""
                                      << ""
                                      << "\"\"";
        QTest::newRow("empty direction") << ""
                                         << "119,00"
                                         << ""
                                         << ""
                                         << "\"\"";
        QTest::newRow("A with blank") << "A "
                                      << "119,00"
                                      << ""
                                      << ""
                                      << "\"\"";
    }
    void accountsByDirectionAndSign()
    {
        QFETCH(QString, direction);
        QFETCH(QString, brutto);
        const Built b = build(withCells(exampleRow, {{colReaEA_KZ, direction}, {colReaBrutto, brutto}}));
        QTEST(b.rec.Konto, "konto");
        QTEST(b.rec.Gegenkonto, "gegenkonto");
        QTEST(b.rec.Buchungstext, "text");
        // Even with empty accounts the line keeps its 116 fields.
        QCOMPARE(b.line.count(u';'), 115);
    }

    void belegdatum_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("belegdatum");
        // Belegdatum is day then month, two digits each, without the year; an empty date cell
        // gives 3012 rather than an error.
        QTest::newRow("5 March") << "05.03.2020"
                                 << "0503";
        QTest::newRow("31 December") << "31.12.2020"
                                     << "3112";
        QTest::newRow("1 January") << "01.01.2021"
                                   << "0101";
        QTest::newRow("empty cell is day zero") << ""
                                                << "3012";
    }
    void belegdatum()
    {
        QFETCH(QString, date);
        QTEST(build(withCells(exampleRow, {{colReaRechDatum, date}})).rec.Belegdatum, "belegdatum");
    }

    void umsatz_data()
    {
        QTest::addColumn<QString>("brutto");
        QTest::addColumn<QString>("umsatz");
        // Umsatz is the absolute amount with two decimals after a comma and no grouping; the sign
        // is dropped, so -0,01 gives 0,01 and -0,00 gives 0,00, and ten integer digits pass
        // unchanged.
        QTest::newRow("no thousands separator") << "1234567,5"
                                                << "1234567,50";
        QTest::newRow("-0,01") << "-0,01"
                               << "0,01";
        QTest::newRow("credit note") << "-1190"
                                     << "1190,00";
        QTest::newRow("zero") << "0,00"
                              << "0,00";
        QTest::newRow("negative zero") << "-0,00"
                                       << "0,00";
        QTest::newRow("ten digits") << "1234567890,12"
                                    << "1234567890,12";
    }
    void umsatz()
    {
        QFETCH(QString, brutto);
        QTEST(build(withCells(exampleRow, {{colReaBrutto, brutto}})).rec.Umsatz, "umsatz");
    }

    void belegfeld2Switch()
    {
        TIniRecord ini;
        ini.Belegfeld2 = true;
        const Built with = build(exampleRow, ini);
        // With the switch on, field 12 repeats the quoted invoice number; without it, field 12 is
        // an empty quoted field.
        QCOMPARE(with.rec.Belegfeld2, QStringLiteral("\"R-1001\""));
        QVERIFY(with.line.startsWith(
            QStringLiteral("119,00;\"S\";\"\";;;\"\";10010;8400;\"3\";0503;\"R-1001\";\"R-1001\";;")));
        QCOMPARE(build(exampleRow).rec.Belegfeld2, QStringLiteral("\"\""));
    }

    void fixedWidthNumbersTrimmed()
    {
        TIniRecord ini;
        ini.Belegfeld2 = true;
        // A number padded with blanks to 15 characters, a customer number with blanks on both
        // sides and a Sachkonto with a trailing tab must all be trimmed in account and document
        // fields.
        const QString paddedNr = QStringLiteral("R-1001").leftJustified(15, u' ');
        const InvoiceCells cells = withCells(exampleRow,
            {{colReaKundeNr, QStringLiteral(" 10010 ")}, {colReaRechnungNr, paddedNr},
                {colReaSachkonto, QStringLiteral("8400\t")}});
        const Built b = build(cells, ini);
        QCOMPARE(b.rec.Konto, QStringLiteral("10010"));
        QCOMPARE(b.rec.Gegenkonto, QStringLiteral("8400"));
        QCOMPARE(b.rec.Belegfeld1, QStringLiteral("\"R-1001\""));
        QCOMPARE(b.rec.Belegfeld2, QStringLiteral("\"R-1001\""));

        InvoiceTable table;
        const int row = addInvoiceRow(table, cells);
        // The protocol line, by contrast, keeps the invoice number with its padding, followed by
        // date, amount and customer name, each after one blank.
        QCOMPARE(BuchungProtocolLine(table, row),
            QStringLiteral("Datendatei: Rechnung eingefügt: ") + paddedNr
                + QStringLiteral(" 05.03.2020 119,00 Musterfirma GmbH"));
    }

    void zeroFillerNeverReachesLine()
    {
        const QString nulPadded = QStringLiteral("10010") + QString(10, QChar(u'\0'));
        const QString nulInside = QStringLiteral("100") + QChar(u'\0') + QStringLiteral("10");
        const InvoiceCells cells = withCells(
            exampleRow, {{colReaKundeNr, nulPadded}, {colReaRechnungNr, QStringLiteral("R-1001") + QChar(u'\0')}});
        const Built padded = build(cells);
        // Trailing NULs count as filler and are removed from the account and the invoice number.
        QCOMPARE(padded.rec.Konto, QStringLiteral("10010"));
        QCOMPARE(padded.rec.Belegfeld1, QStringLiteral("\"R-1001\""));

        // A NUL inside the number leaves no account: the row ends the run, the message shows a blank.
        QString message;
        try {
            build(withCells(exampleRow, {{colReaKundeNr, nulInside}}));
        } catch (const ConversionError &e) {
            message = e.message();
        }
        // message stays empty if nothing is thrown, so this comparison also checks that the build
        // fails. The message names the invoice, the column caption and the offending value in
        // quotes.
        QCOMPARE(message,
            QStringLiteral("Rechnung R-1001, Kunde-Nr: \"100 10\" ist keine Kontonummer (nur Ziffern sind erlaubt)"));

        InvoiceTable table;
        const int row = addInvoiceRow(table, cells);
        const QString protocol = BuchungProtocolLine(table, row);
        // The protocol line built from the NUL-padded cells contains no NUL; the double blank
        // after the invoice number in the expected start is where its trailing NUL became a blank.
        QVERIFY(!protocol.contains(QChar(u'\0')));
        QVERIFY(protocol.startsWith(QStringLiteral("Datendatei: Rechnung eingefügt: R-1001  05.03.2020")));
    }

    void invoiceNumberQuoting_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("field");
        // Invoice numbers follow the same rules as texts: quotes doubled, semicolons kept inside
        // the quotes, each control character replaced by one blank, so CR LF gives two blanks and
        // a lone quote becomes four quote characters.
        QTest::newRow("quote doubled") << "R\"1"
                                       << "\"R\"\"1\"";
        QTest::newRow("only a quote") << "\""
                                      << "\"\"\"\"";
        QTest::newRow("semicolon stays") << "R;1"
                                         << "\"R;1\"";
        QTest::newRow("tab becomes blank") << "R\t1"
                                           << "\"R 1\"";
        QTest::newRow("line break becomes blank") << "R\r\n1"
                                                  << "\"R  1\"";
    }
    void invoiceNumberQuoting()
    {
        QFETCH(QString, nr);
        const Built b = build(withCells(exampleRow, {{colReaRechnungNr, nr}}));
        QTEST(b.rec.Belegfeld1, "field");
        // No character of the whole line may be below 32.
        for (QChar c : b.line)
            QVERIFY(c.unicode() >= 32);
    }

    void conversionFailure_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Amounts and rates need a comma decimal without grouping, so an empty or grouped amount
        // fails, while an empty date does not; a date must also exist, so day 31 of month 2 fails
        // although well formed.
        QTest::newRow("amount") << int(colReaBrutto) << "12x"
                                << "'12x' ist kein gültiger Gleitkommawert";
        QTest::newRow("empty amount") << int(colReaBrutto) << ""
                                      << "'' ist kein gültiger Gleitkommawert";
        QTest::newRow("grouped amount") << int(colReaBrutto) << "1.234,00"
                                        << "'1.234,00' ist kein gültiger Gleitkommawert";
        QTest::newRow("rate") << int(colReaSteuerProzent) << "neunzehn"
                              << "'neunzehn' ist kein gültiger Gleitkommawert";
        QTest::newRow("date") << int(colReaRechDatum) << "31.02.2020"
                              << "'31.02.2020' ist keine gültige Datums- und Uhrzeitangabe";
        QTest::newRow("date text") << int(colReaRechDatum) << "gestern"
                                   << "'gestern' ist keine gültige Datums- und Uhrzeitangabe";
    }
    void conversionFailure()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        InvoiceTable table;
        const int row = addInvoiceRow(table, withCells(exampleRow, {{column, text}}));
        bool built = false;
        try {
            BuildBuchung(table, row, TIniRecord(), {});
            built = true;
        } catch (const ConversionError &e) {
            // Named by invoice and column, as the run reports it.
            QCOMPARE(e.message(), QStringLiteral("Rechnung R-1001, %1: %2").arg(invoiceColumnCaption(column), message));
        }
        // built becomes true only when BuildBuchung returns, so a build that should have failed is
        // caught here.
        QVERIFY(!built);
    }

    void unknownRowRefused()
    {
        InvoiceTable table;
        addInvoiceRow(table, exampleRow);
        // The table holds one row, so index 1 must be refused; QVERIFY_THROWS_EXCEPTION accepts
        // BelexaError or any type derived from it.
        QVERIFY_THROWS_EXCEPTION(BelexaError, BuildBuchung(table, 1, TIniRecord(), {}));
    }
};

BELEXA_TEST_MAIN(TestDatevBuchung)
#include "tst_datevbuchung.moc"
