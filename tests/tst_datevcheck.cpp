/*
 * Checks the DATEV plausibility rules on invoice rows. Each test starts from one valid grid row,
 * changes a few cells, builds the booking and address records from it and compares the findings
 * that DatevCheck returns. Findings are German hint lines that name the invoice number, the target
 * file, the field, the value and the limit. Some inputs instead throw ConversionError while the
 * records are built, and checkRow turns that into one line beginning "Abbruch: ". Other tests set
 * record fields directly, or vary the DATEV format where the limits depend on it.
 */
#include <QtTest>

#include "TestMain.h"
#include "app/BelexaError.h"
#include "datev/AdressLine.h"
#include "datev/BuchungLine.h"
#include "datev/DatevCheck.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"
#include "support/InvoiceRowBuilder.h"

namespace {

// This row yields no findings, as cleanInvoiceHasNoFindings asserts, so in every case a finding
// comes only from the cells that case changes.
const InvoiceCells exampleRow {
    {colReaEA_KZ, QStringLiteral("A")},
    {colReaRechDatum, QStringLiteral("05.03.2020")},
    {colReaRechnungNr, QStringLiteral("R-1001")},
    {colReaKundeNr, QStringLiteral("10010")},
    {colReaSteuerProzent, QStringLiteral("19,00")},
    {colReaBrutto, QStringLiteral("119,00")},
    {colReaSachkonto, QStringLiteral("8400")},
    {colReaADRKey, QStringLiteral("MUSTERFIRMA-STADT")},
    {colReaADRBezeichn, QStringLiteral("Musterfirma GmbH")},
    {colReaADRBranche, QStringLiteral("Elektro")},
    {colReaADRStrasse, QStringLiteral("Hauptstr. 1")},
    {colReaADROrt, QStringLiteral("12345 Musterstadt")},
};

// The findings of the row, or the one message of a row that ends the run (no line is written).
QStringList checkRow(const InvoiceCells &changes)
{
    InvoiceTable table;
    const int row = addInvoiceRow(table, withCells(exampleRow, changes));
    try {
        // BuildBuchung gets default settings and an empty last argument. If anything in this call
        // throws ConversionError, no findings are returned, only the message.
        return DatevCheck(BuildBuchung(table, row, TIniRecord(), {}), BuildAdresse(table, row));
    } catch (const ConversionError &e) {
        return {QStringLiteral("Abbruch: ") + e.message()};
    }
}

// Gives count 'x' characters, so length cases land exactly on a limit: letters(50) is a name at
// its 50-character limit and letters(51) is one over.
QString letters(int count)
{
    return QString(count, u'x');
}

} // namespace

class TestDatevCheck : public QObject {
    Q_OBJECT
private slots:
    // The place-and-town cell is split at the blank into postcode and town, so "1234567890 " plus
    // 30 letters puts both parts exactly at their limits of 10 and 30; the amount has 10 digits
    // before the comma and the customer number has 9.
    void cleanInvoiceHasNoFindings()
    {
        QCOMPARE(checkRow({}), QStringList());
        // All 13 characters are allowed, so the single finding is the length over 12. The
        // 11-character string on the next line covers every allowed kind of character and passes.
        QCOMPARE(checkRow({{colReaRechnungNr, QStringLiteral("AZaz09$&%*+-/")}}).size(), 1); // 13 characters
        QCOMPARE(checkRow({{colReaRechnungNr, QStringLiteral("Az09$&%*+-/")}}), QStringList());
        // The limits themselves are allowed.
        QCOMPARE(checkRow({{colReaBrutto, QStringLiteral("9999999999,99")},
                     {colReaKundeNr, QStringLiteral("123456789")}, {colReaADRBezeichn, letters(50)},
                     {colReaADRStrasse, letters(36)}, {colReaADROrt, QStringLiteral("1234567890 ") + letters(30)}}),
            QStringList());
    }

    // Expected lines share a prefix naming the invoice and the file, Datendatei for the booking
    // record and Adressdatei for the address record; rows that change the invoice number spell the
    // whole line out.
    void findings_data()
    {
        const QString datei = QStringLiteral("Hinweis: Rechnung R-1001: Datendatei, Feld ");
        const QString adress = QStringLiteral("Hinweis: Rechnung R-1001: Adressdatei, Feld ");
        QTest::addColumn<InvoiceCells>("changes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("amount zero") << InvoiceCells {{colReaBrutto,
            "0,00"}} << QStringList {datei + "\"Umsatz (ohne Soll/Haben-Kz)\" mit dem Wert \"0,00\" ist 0,00."};
        // An amount or account the file cannot take ends the run at its row.
        QTest::newRow("amount eleven digits")
            << InvoiceCells {{colReaBrutto, "-12345678901,00"}}
            << QStringList {"Abbruch: Rechnung R-1001, Brutto: \"-12345678901,00\" hat mehr als 10 Stellen vor dem "
                            "Komma"};
        // Letters in the customer number abort the run, while a customer number that is only too
        // long gives hints (see accountRulesBothReported).
        QTest::newRow("customer account with letters")
            << InvoiceCells {{colReaKundeNr, "K10010"}}
            << QStringList {"Abbruch: Rechnung R-1001, Kunde-Nr: \"K10010\" ist keine Kontonummer (nur Ziffern sind "
                            "erlaubt)"};
        // Unlike letters in the customer number, a revenue account of ten digits against the limit
        // of 9 is only a hint.
        QTest::newRow("revenue account too long")
            << InvoiceCells {{colReaSachkonto, "1234567890"}}
            << QStringList {datei
                   + "\"Gegenkonto (ohne BU-Schlüssel)\" mit dem Wert \"1234567890\" ist länger als 9 "
                     "Stellen."};
        // The direction "X" leaves both accounts empty, which gives one hint per account, Konto
        // before Gegenkonto.
        QTest::newRow("unknown direction: no accounts")
            << InvoiceCells {{colReaEA_KZ, "X"}}
            << QStringList {datei + "\"Konto\" mit dem Wert \"\" ist leer.",
                   datei + "\"Gegenkonto (ohne BU-Schlüssel)\" mit dem Wert \"\" ist leer."};
        QTest::newRow("invoice number too long")
            << InvoiceCells {{colReaRechnungNr, "R-1001-2020-X"}}
            << QStringList {"Hinweis: Rechnung R-1001-2020-X: Datendatei, Feld \"Belegfeld 1\" mit dem Wert "
                            "\"R-1001-2020-X\" ist länger als 12 Zeichen."};
        // The blank here, and the umlaut in the next row, fall outside the allowed set, so the
        // hint is about characters and not about length.
        QTest::newRow("invoice number with blank")
            << InvoiceCells {{colReaRechnungNr, "R 1001"}}
            << QStringList {"Hinweis: Rechnung R 1001: Datendatei, Feld \"Belegfeld 1\" mit dem Wert \"R 1001\" "
                            "enthält Zeichen außer A-Z, a-z, 0-9 und $ & % * + - /."};
        QTest::newRow("invoice number with umlaut")
            << InvoiceCells {{colReaRechnungNr, "RÄ1"}}
            << QStringList {"Hinweis: Rechnung RÄ1: Datendatei, Feld \"Belegfeld 1\" mit dem Wert \"RÄ1\" enthält "
                            "Zeichen außer A-Z, a-z, 0-9 und $ & % * + - /."};
        QTest::newRow("name 51") << InvoiceCells {{colReaADRBezeichn, letters(51)}}
                                 << QStringList {adress + "\"Name (Adressattyp Unternehmen)\" mit dem Wert \""
                                        + letters(51) + "\" ist länger als 50 Zeichen."};
        QTest::newRow("street 37") << InvoiceCells {{colReaADRStrasse, letters(37)}}
                                   << QStringList {adress + "\"Straße\" mit dem Wert \"" + letters(37)
                                          + "\" ist länger als 36 Zeichen."};
        // The part before the blank is the postcode: 11 digits against the limit of 10, reported
        // without the town.
        QTest::newRow("postcode 11") << InvoiceCells {{colReaADROrt, "12345678901 Musterstadt"}}
                                     << QStringList {adress
                                            + "\"Postleitzahl\" mit dem Wert \"12345678901\" ist "
                                              "länger als 10 Zeichen."};
        QTest::newRow("town 31") << InvoiceCells {{colReaADROrt, "12345 " + letters(31)}}
                                 << QStringList {adress + "\"Ort\" mit dem Wert \"" + letters(31)
                                        + "\" ist länger als 30 Zeichen."};
    }
    // QTEST compares the whole list, so both the order and the exact wording of every finding
    // matter.
    void findings()
    {
        QFETCH(InvoiceCells, changes);
        QTEST(checkRow(changes), "expected");
    }

    // A customer number of 10 digits is a hint and not an abort, and it appears in both records:
    // the booking finding comes first and the address finding second.
    void accountRulesBothReported()
    {
        // Account on both files: the length is a finding in each.
        const QStringList found = checkRow({{colReaKundeNr, QStringLiteral("1234567890")}});
        QCOMPARE(found.size(), 2);
        QVERIFY(found.at(0).contains(QStringLiteral("Datendatei, Feld \"Konto\"")));
        QVERIFY(found.at(0).endsWith(QStringLiteral("ist länger als 9 Stellen.")));
        QVERIFY(found.at(1).contains(QStringLiteral("Adressdatei, Feld \"Konto\" mit dem Wert \"1234567890\"")));
        QVERIFY(found.at(1).endsWith(QStringLiteral("ist länger als 9 Stellen.")));
    }

    // The name limit is counted on the value as it stands in the cell: two quotes, or two
    // semicolons, count as two characters. So 48 letters plus two of them sit at the limit of 50,
    // and 49 plus two are one over.
    void limitsAreOnTheUndoubledValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("findings");
        QTest::newRow("50 with two quotes") << "\"" + letters(48) + "\"" << 0;
        QTest::newRow("51 with two quotes") << "\"" + letters(49) + "\"" << 1;
        QTest::newRow("50 with semicolons") << ";;" + letters(48) << 0;
    }
    void limitsAreOnTheUndoubledValue()
    {
        QFETCH(QString, name);
        QTEST(int(checkRow({{colReaADRBezeichn, name}}).size()), "findings");
    }

    // A 40-character address key gives no finding, so the short name built from it stays within
    // its limit; the hand-made record then shows that the check itself still catches 16
    // characters.
    void shortNameNeverOverLimitAfterCut()
    {
        QCOMPARE(checkRow({{colReaADRKey, letters(40)}}), QStringList());
        TAdressRec rec;
        InitAdressRec(rec);
        // Record fields hold their values wrapped in quotes, and the finding reports the value
        // without them; the account 10010 gives no finding, so the list holds only the short-name
        // hint.
        rec.Konto = QStringLiteral("\"10010\"");
        rec.Kurzbezeichnung = QStringLiteral("\"") + letters(16) + QStringLiteral("\"");
        QCOMPARE(DatevCheckAdresse(rec, QStringLiteral("R-7")),
            QStringList {QStringLiteral("Hinweis: Rechnung R-7: Adressdatei, Feld \"Kurzbezeichnung\" mit dem Wert \"")
                + letters(16) + QStringLiteral("\" ist länger als 15 Zeichen.")});
    }

    // Invoice number and tax key are held to the limits of the format written.
    void limitsByFormat_data()
    {
        QTest::addColumn<TDatevFormat>("format");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        const auto finding = [](const QString &nr, const QString &field, const QString &value, const QString &what) {
            return QStringLiteral("Hinweis: Rechnung %1: Datendatei, Feld \"%2\" mit dem Wert \"%3\" %4.")
                .arg(nr, field, value, what);
        };
        const QString nr12 = letters(12);
        const QString nr13 = letters(13);
        const QString nr36 = letters(36);
        const QString nr37 = letters(37);
        // Format 510 allows 12 characters in the invoice number and 2 digits in the tax key, and
        // 700 allows 36 and 4; each failing row puts one value one past its limit.
        QTest::newRow("510 at the limits") << TDatevFormat::V510 << nr12 << "12" << QStringList();
        QTest::newRow("510 number 13") << TDatevFormat::V510 << nr13 << "3"
                                       << QStringList {finding(nr13, "Belegfeld 1", nr13, "ist länger als 12 Zeichen")};
        QTest::newRow("510 key 3 digits")
            << TDatevFormat::V510 << nr12 << "123"
            << QStringList {finding(nr12, "BU-Schlüssel", "123", "ist länger als 2 Stellen")};
        QTest::newRow("700 at the limits") << TDatevFormat::V700 << nr36 << "1234" << QStringList();
        QTest::newRow("700 number 37") << TDatevFormat::V700 << nr37 << "3"
                                       << QStringList {finding(nr37, "Belegfeld 1", nr37, "ist länger als 36 Zeichen")};
        // The 13-character number that fails under 510 passes under 700, so only the 5-digit key
        // is reported.
        QTest::newRow("700 key 5 digits")
            << TDatevFormat::V700 << nr13 << "12345"
            << QStringList {finding(nr13, "BU-Schlüssel", "12345", "ist länger als 4 Stellen")};
        QTest::newRow("key with a letter")
            << TDatevFormat::V700 << nr12 << "3a"
            << QStringList {finding(nr12, "BU-Schlüssel", "3a", "enthält nicht nur Ziffern")};
    }
    // The same record is checked alone and again through DatevCheck with the row's address record;
    // equal lists show that the format reaches the booking check and that the address record adds
    // nothing.
    void limitsByFormat()
    {
        QFETCH(TDatevFormat, format);
        QFETCH(QString, nr);
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        InvoiceTable table;
        const int row = addInvoiceRow(table, withCells(exampleRow, {{colReaRechnungNr, nr}}));
        TBuchungRec rec = BuildBuchung(table, row, TIniRecord(), {});
        rec.BUSchlüssel = QLatin1Char('"') + key + QLatin1Char('"');
        QCOMPARE(DatevCheckBuchung(rec, format), expected);
        QCOMPARE(DatevCheck(rec, BuildAdresse(table, row), format), expected);
    }

    // Booking text is limited to 60 characters, not counting the enclosing quotes: 60 letters pass
    // and 61 give one finding. No format is passed here.
    void bookingTextLimit()
    {
        InvoiceTable table;
        const int row = addInvoiceRow(table, exampleRow);
        TBuchungRec rec = BuildBuchung(table, row, TIniRecord(), {});
        rec.Buchungstext = QStringLiteral("\"") + letters(60) + QStringLiteral("\"");
        QCOMPARE(DatevCheckBuchung(rec), QStringList());
        rec.Buchungstext = QStringLiteral("\"") + letters(61) + QStringLiteral("\"");
        QCOMPARE(DatevCheckBuchung(rec).size(), 1);
        QVERIFY(DatevCheckBuchung(rec).first().contains(QStringLiteral("\"Buchungstext\"")));
    }
};

BELEXA_TEST_MAIN(TestDatevCheck)
#include "tst_datevcheck.moc"
