/*
 * Checks the two header lines written above DATEV booking and business-partner files, and the
 * column title lines that follow them. Each helper starts from an emptied THeaderRec, lets
 * SetBuchungHeader or SetAdressHeader fill it from settings and a given clock, then renders it
 * with HeaderRecToLine, so a test controls every input, including the time stamp. Tests compare
 * whole lines for formats 510 and 700, then single fields for the period, stamp, business-year
 * start and adviser numbers. Finally they parse lines with ParseCsvLine to check field counts and
 * which fields are quoted.
 */
#include <QtTest>

#include "DatevCsv.h"
#include "TestMain.h"
#include "datev/DatevFormat.h"
#include "datev/HeaderRec.h"
#include "datev/TitleLines.h"
#include "settings/IniRecord.h"

namespace {

// Settings with fixed adviser and client numbers and the given month and year. The format stays at
// its default, which the tests without a format expect to give version 510 lines.
TIniRecord settings(quint16 monat, quint16 jahr)
{
    TIniRecord ini;
    ini.Berater = QStringLiteral("29098");
    ini.Mandant = QStringLiteral("55003");
    ini.Monat = monat;
    ini.Jahr = jahr;
    return ini;
}

// 9:15:02.045 on this day becomes the stamp 20201103091502045 in field 6 of both headers.
const QDateTime exampleClock(QDate(2020, 11, 3), QTime(9, 15, 2, 45));

// The title lines of posting batch 13 and business partners 5 as DATEV's sample files have them.
const QString buchungTitles13 = QStringLiteral(
    "Umsatz (ohne Soll/Haben-Kz);Soll/Haben-Kennzeichen;WKZ Umsatz;Kurs;Basis-Umsatz;WKZ Basis-Umsatz"
    ";Konto;Gegenkonto (ohne BU-Schlüssel);BU-Schlüssel;Belegdatum;Belegfeld 1;Belegfeld 2;Skonto"
    ";Buchungstext;Postensperre;Diverse Adressnummer;Geschäftspartnerbank;Sachverhalt;Zinssperre"
    ";Beleglink;Beleginfo - Art 1;Beleginfo - Inhalt 1;Beleginfo - Art 2;Beleginfo - Inhalt 2"
    ";Beleginfo - Art 3;Beleginfo - Inhalt 3;Beleginfo - Art 4;Beleginfo - Inhalt 4;Beleginfo - Art 5"
    ";Beleginfo - Inhalt 5;Beleginfo - Art 6;Beleginfo - Inhalt 6;Beleginfo - Art 7;Beleginfo - Inhalt 7"
    ";Beleginfo - Art 8;Beleginfo - Inhalt 8;KOST1 - Kostenstelle;KOST2 - Kostenstelle;Kost-Menge"
    ";EU-Land u. UStID (Bestimmung);EU-Steuersatz (Bestimmung);Abw. Versteuerungsart;Sachverhalt L+L"
    ";Funktionsergänzung L+L;BU 49 Hauptfunktionstyp;BU 49 Hauptfunktionsnummer;BU 49 Funktionsergänzung"
    ";Zusatzinformation - Art 1;Zusatzinformation- Inhalt 1;Zusatzinformation - Art 2"
    ";Zusatzinformation- Inhalt 2;Zusatzinformation - Art 3;Zusatzinformation- Inhalt 3"
    ";Zusatzinformation - Art 4;Zusatzinformation- Inhalt 4;Zusatzinformation - Art 5"
    ";Zusatzinformation- Inhalt 5;Zusatzinformation - Art 6;Zusatzinformation- Inhalt 6"
    ";Zusatzinformation - Art 7;Zusatzinformation- Inhalt 7;Zusatzinformation - Art 8"
    ";Zusatzinformation- Inhalt 8;Zusatzinformation - Art 9;Zusatzinformation- Inhalt 9"
    ";Zusatzinformation - Art 10;Zusatzinformation- Inhalt 10;Zusatzinformation - Art 11"
    ";Zusatzinformation- Inhalt 11;Zusatzinformation - Art 12;Zusatzinformation- Inhalt 12"
    ";Zusatzinformation - Art 13;Zusatzinformation- Inhalt 13;Zusatzinformation - Art 14"
    ";Zusatzinformation- Inhalt 14;Zusatzinformation - Art 15;Zusatzinformation- Inhalt 15"
    ";Zusatzinformation - Art 16;Zusatzinformation- Inhalt 16;Zusatzinformation - Art 17"
    ";Zusatzinformation- Inhalt 17;Zusatzinformation - Art 18;Zusatzinformation- Inhalt 18"
    ";Zusatzinformation - Art 19;Zusatzinformation- Inhalt 19;Zusatzinformation - Art 20"
    ";Zusatzinformation- Inhalt 20;Stück;Gewicht;Zahlweise;Forderungsart;Veranlagungsjahr"
    ";Zugeordnete Fälligkeit;Skontotyp;Auftragsnummer;Buchungstyp;USt-Schlüssel (Anzahlungen)"
    ";EU-Land (Anzahlungen);Sachverhalt L+L (Anzahlungen);EU-Steuersatz (Anzahlungen)"
    ";Erlöskonto (Anzahlungen);Herkunft-Kz;Buchungs GUID;KOST-Datum;SEPA-Mandatsreferenz;Skontosperre"
    ";Gesellschaftername;Beteiligtennummer;Identifikationsnummer;Zeichnernummer;Postensperre bis"
    ";Bezeichnung SoBil-Sachverhalt;Kennzeichen SoBil-Buchung;Festschreibung;Leistungsdatum"
    ";Datum Zuord. Steuerperiode;Fälligkeit;Generalumkehr (GU);Steuersatz;Land;Abrechnungsreferenz"
    ";BVV-Position;EU-Land u. UStID (Ursprung);EU-Steuersatz (Ursprung);Abw. Skontokonto");

const QString adressTitles5 = QStringLiteral(
    "Konto;Name (Adressattyp Unternehmen);Unternehmensgegenstand;Name (Adressattyp natürl. Person)"
    ";Vorname (Adressattyp natürl. Person);Name (Adressattyp keine Angabe);Adressattyp;Kurzbezeichnung"
    ";EU-Land;EU-UStID;Anrede;Titel/Akad. Grad;Adelstitel;Namensvorsatz;Adressart;Straße;Postfach"
    ";Postleitzahl;Ort;Land;Versandzusatz;Adresszusatz;Abweichende Anrede;Abw. Zustellbezeichnung 1"
    ";Abw. Zustellbezeichnung 2;Kennz. Korrespondenzadresse;Adresse Gültig von;Adresse Gültig bis;Telefon"
    ";Bemerkung (Telefon);Telefon GL;Bemerkung (Telefon GL);E-Mail;Bemerkung (E-Mail);Internet"
    ";Bemerkung (Internet);Fax;Bemerkung (Fax);Sonstige;Bemerkung (Sonstige);Bankleitzahl 1"
    ";Bankbezeichnung 1;Bank-Kontonummer 1;Länderkennzeichen 1;IBAN-Nr. 1;Leerfeld;SWIFT-Code 1"
    ";Abw. Kontoinhaber 1;Kennz. Hauptbankverb. 1;Bankverb 1 Gültig von;Bankverb 1 Gültig bis"
    ";Bankleitzahl 2;Bankbezeichnung 2;Bank-Kontonummer 2;Länderkennzeichen 2;IBAN-Nr. 2;Leerfeld"
    ";SWIFT-Code 2;Abw. Kontoinhaber 2;Kennz. Hauptbankverb. 2;Bankverb 2 Gültig von"
    ";Bankverb 2 Gültig bis;Bankleitzahl 3;Bankbezeichnung 3;Bank-Kontonummer 3;Länderkennzeichen 3"
    ";IBAN-Nr. 3;Leerfeld;SWIFT-Code 3;Abw. Kontoinhaber 3;Kennz. Hauptbankverb. 3;Bankverb 3 Gültig von"
    ";Bankverb 3 Gültig bis;Bankleitzahl 4;Bankbezeichnung 4;Bank-Kontonummer 4;Länderkennzeichen 4"
    ";IBAN-Nr. 4;Leerfeld;SWIFT-Code 4;Abw. Kontoinhaber 4;Kennz. Hauptbankverb. 4;Bankverb 4 Gültig von"
    ";Bankverb 4 Gültig bis;Bankleitzahl 5;Bankbezeichnung 5;Bank-Kontonummer 5;Länderkennzeichen 5"
    ";IBAN-Nr. 5;Leerfeld;SWIFT-Code 5;Abw. Kontoinhaber 5;Kennz. Hauptbankverb. 5;Bankverb 5 Gültig von"
    ";Bankverb 5 Gültig bis;Leerfeld;Briefanrede;Grußformel;Kunden-/Lief.-Nr.;Steuernummer;Sprache"
    ";Ansprechpartner;Vertreter;Sachbearbeiter;Diverse-Konto;Ausgabeziel;Währungssteuerung"
    ";Kreditlimit (Debitor);Zahlungsbedingung;Fälligkeit in Tagen (Debitor);Skonto in Prozent (Debitor)"
    ";Kreditoren-Ziel 1 Tg.;Kreditoren-Skonto 1 %;Kreditoren-Ziel 2 Tg.;Kreditoren-Skonto 2 %"
    ";Kreditoren-Ziel 3 Brutto Tg.;Kreditoren-Ziel 4 Tg.;Kreditoren-Skonto 4 %;Kreditoren-Ziel 5 Tg."
    ";Kreditoren-Skonto 5 %;Mahnung;Kontoauszug;Mahntext 1;Mahntext 2;Mahntext 3;Kontoauszugstext"
    ";Mahnlimit Betrag;Mahnlimit %;Zinsberechnung;Mahnzinssatz 1;Mahnzinssatz 2;Mahnzinssatz 3"
    ";Lastschrift;Leerfeld;Mandantenbank;Zahlungsträger;Indiv. Feld 1;Indiv. Feld 2;Indiv. Feld 3"
    ";Indiv. Feld 4;Indiv. Feld 5;Indiv. Feld 6;Indiv. Feld 7;Indiv. Feld 8;Indiv. Feld 9;Indiv. Feld 10"
    ";Indiv. Feld 11;Indiv. Feld 12;Indiv. Feld 13;Indiv. Feld 14;Indiv. Feld 15"
    ";Abweichende Anrede (Rechnungsadresse);Adressart (Rechnungsadresse);Straße (Rechnungsadresse)"
    ";Postfach (Rechnungsadresse);Postleitzahl (Rechnungsadresse);Ort (Rechnungsadresse)"
    ";Land (Rechnungsadresse);Versandzusatz (Rechnungsadresse);Adresszusatz (Rechnungsadresse)"
    ";Abw. Zustellbezeichnung 1 (Rechnungsadresse);Abw. Zustellbezeichnung 2 (Rechnungsadresse)"
    ";Adresse Gültig von (Rechnungsadresse);Adresse Gültig bis (Rechnungsadresse);Bankleitzahl 6"
    ";Bankbezeichnung 6;Bank-Kontonummer 6;Länderkennzeichen 6;IBAN-Nr. 6;Leerfeld;SWIFT-Code 6"
    ";Abw. Kontoinhaber 6;Kennz. Hauptbankverb. 6;Bankverb 6 Gültig von;Bankverb 6 Gültig bis"
    ";Bankleitzahl 7;Bankbezeichnung 7;Bank-Kontonummer 7;Länderkennzeichen 7;IBAN-Nr. 7;Leerfeld"
    ";SWIFT-Code 7;Abw. Kontoinhaber 7;Kennz. Hauptbankverb. 7;Bankverb 7 Gültig von"
    ";Bankverb 7 Gültig bis;Bankleitzahl 8;Bankbezeichnung 8;Bank-Kontonummer 8;Länderkennzeichen 8"
    ";IBAN-Nr. 8;Leerfeld;SWIFT-Code 8;Abw. Kontoinhaber 8;Kennz. Hauptbankverb. 8;Bankverb 8 Gültig von"
    ";Bankverb 8 Gültig bis;Bankleitzahl 9;Bankbezeichnung 9;Bank-Kontonummer 9;Länderkennzeichen 9"
    ";IBAN-Nr. 9;Leerfeld;SWIFT-Code 9;Abw. Kontoinhaber 9;Kennz. Hauptbankverb. 9;Bankverb 9 Gültig von"
    ";Bankverb 9 Gültig bis;Bankleitzahl 10;Bankbezeichnung 10;Bank-Kontonummer 10;Länderkennzeichen 10"
    ";IBAN-Nr. 10;Leerfeld;SWIFT-Code 10;Abw. Kontoinhaber 10;Kennz. Hauptbankverb. 10"
    ";Bankverb 10 Gültig von;Bankverb 10 Gültig bis;Nummer Fremdsystem;Insolvent;SEPA-Mandatsreferenz 1"
    ";SEPA-Mandatsreferenz 2;SEPA-Mandatsreferenz 3;SEPA-Mandatsreferenz 4;SEPA-Mandatsreferenz 5"
    ";SEPA-Mandatsreferenz 6;SEPA-Mandatsreferenz 7;SEPA-Mandatsreferenz 8;SEPA-Mandatsreferenz 9"
    ";SEPA-Mandatsreferenz 10;Verknüpftes OPOS-Konto;Mahnsperre bis;Lastschriftsperre bis"
    ";Zahlungssperre bis;Gebührenberechnung;Mahngebühr 1;Mahngebühr 2;Mahngebühr 3;Pauschalenberechnung"
    ";Verzugspauschale 1;Verzugspauschale 2;Verzugspauschale 3;Alternativer Suchname;Status"
    ";Anschrift manuell geändert (Korrespondenzadresse);Anschrift individuell (Korrespondenzadresse)"
    ";Anschrift manuell geändert (Rechnungsadresse);Anschrift individuell (Rechnungsadresse)"
    ";Fristberechnung bei Debitor;Mahnfrist 1;Mahnfrist 2;Mahnfrist 3;Letzte Frist");

// InitHeaderRec must come before the setter: initEmptiesEveryField shows it clears every field, so
// calling it afterwards would leave a line of 30 bare semicolons.
QString buchungHeader(const TIniRecord &ini, const QDateTime &now)
{
    THeaderRec rec;
    InitHeaderRec(rec);
    SetBuchungHeader(rec, ini, now);
    return HeaderRecToLine(rec);
}

QString adressHeader(const TIniRecord &ini, const QDateTime &now)
{
    THeaderRec rec;
    InitHeaderRec(rec);
    SetAdressHeader(rec, ini, now);
    return HeaderRecToLine(rec);
}

// Positions count from 1, as the header fields are numbered, so field(line, 13) is the
// business-year start; a plain split works because the header lines tested here hold no semicolon
// inside a field.
QString field(const QString &line, int position)
{
    return line.split(u';').at(position - 1);
}

} // namespace

class TestDatevHeader : public QObject {
    Q_OBJECT
private slots:
    // Period 10/2020 gives fields 15 and 16 as the first and last day of October, and field 13 as
    // the first of January of the settings year.
    void buchungHeaderExample()
    {
        QCOMPARE(buchungHeader(settings(10, 2020), exampleClock),
            QStringLiteral("\"EXTF\";510;21;\"Buchungsstapel\";7;20201103091502045;;\"KL\";\"\";\"\";29098;55003;"
                           "20200101;4;20201001;20201031;\"\";\"\";1;0;1;\"EUR\";;;;;\"\";;;\"\";\"\""));
    }

    // Against the booking header, this one names another category and version in fields 3 to 5,
    // leaves the period fields 15 and 16 and fields 19 to 21 empty, and writes an empty quoted
    // text where the booking header has "EUR".
    void adressHeaderExample()
    {
        QCOMPARE(adressHeader(settings(10, 2020), exampleClock),
            QStringLiteral("\"EXTF\";510;16;\"Debitoren/Kreditoren\";4;20201103091502045;;\"KL\";\"\";\"\";29098;"
                           "55003;20200101;4;;;\"\";\"\";;;;\"\";;;;;\"\";;;\"\";\"\""));
    }

    void headerExamples_data()
    {
        QTest::addColumn<TDatevFormat>("format");
        QTest::addColumn<QString>("buchung");
        QTest::addColumn<QString>("adress");
        QTest::newRow("510") << TDatevFormat::V510
                             << QStringLiteral(
                                    "\"EXTF\";510;21;\"Buchungsstapel\";7;20201103091502045;;\"KL\";\"\";\"\";"
                                    "29098;55003;20200101;4;20201001;20201031;\"\";\"\";1;0;1;\"EUR\";;;;;\"\";;;"
                                    "\"\";\"\"")
                             << QStringLiteral(
                                    "\"EXTF\";510;16;\"Debitoren/Kreditoren\";4;20201103091502045;;\"KL\";\"\";"
                                    "\"\";29098;55003;20200101;4;;;\"\";\"\";;;;\"\";;;;;\"\";;;\"\";\"\"");
        // Version 700: fields 2 and 5 and an empty text as "Derivatskennzeichen" (24), nothing else.
        QTest::newRow("700") << TDatevFormat::V700
                             << QStringLiteral(
                                    "\"EXTF\";700;21;\"Buchungsstapel\";13;20201103091502045;;\"KL\";\"\";\"\";"
                                    "29098;55003;20200101;4;20201001;20201031;\"\";\"\";1;0;1;\"EUR\";;\"\";;;\"\";"
                                    ";;\"\";\"\"")
                             << QStringLiteral(
                                    "\"EXTF\";700;16;\"Debitoren/Kreditoren\";5;20201103091502045;;\"KL\";\"\";"
                                    "\"\";29098;55003;20200101;4;;;\"\";\"\";;;;\"\";;\"\";;;\"\";;;\"\";\"\"");
    }
    // Besides whole-line equality, each line is parsed to confirm 31 fields and the version in
    // field 2 as an unquoted number.
    void headerExamples()
    {
        QFETCH(TDatevFormat, format);
        TIniRecord ini = settings(10, 2020);
        ini.DatevFormat = format;
        const QString buchung = buchungHeader(ini, exampleClock);
        const QString adress = adressHeader(ini, exampleClock);
        QTEST(buchung, "buchung");
        QTEST(adress, "adress");
        const QString version = format == TDatevFormat::V700 ? QStringLiteral("700") : QStringLiteral("510");
        for (const QString &line : {buchung, adress}) {
            const auto fields = ParseCsvLine(line);
            QVERIFY(fields);
            QCOMPARE(fields->size(), 31);
            QCOMPARE(fields->at(1), (CsvField {version, false}));
            // at(23) is field 24: 510 leaves it bare, and 700 writes an empty quoted text.
            QCOMPARE(fields->at(23), (CsvField {QString(), format == TDatevFormat::V700}));
        }
        // Field 5 carries the version of the file kind, booking 7 or 13 and address 4 or 5, the
        // same numbers that DatevFormatName shows.
        QCOMPARE(ParseCsvLine(buchung)->at(4).value, format == TDatevFormat::V700 ? "13" : "7");
        QCOMPARE(ParseCsvLine(adress)->at(4).value, format == TDatevFormat::V700 ? "5" : "4");
    }

    void formatNames()
    {
        QCOMPARE(DatevFormatName(TDatevFormat::V510), QStringLiteral("510 (Buchungsstapel 7, Debitoren/Kreditoren 4)"));
        QCOMPARE(
            DatevFormatName(TDatevFormat::V700), QStringLiteral("700 (Buchungsstapel 13, Debitoren/Kreditoren 5)"));
    }

    // The record is filled first and then initialised, so the empty result proves that Init also
    // resets fields already set: 31 empty fields leave 30 semicolons.
    void initEmptiesEveryField()
    {
        THeaderRec rec;
        SetBuchungHeader(rec, settings(10, 2020), exampleClock);
        InitHeaderRec(rec);
        QCOMPARE(HeaderRecToLine(rec), QString(30, u';'));
    }

    // The February rows cover the leap-year rules: a year divisible by 4 is a leap year (2024),
    // except whole centuries (1900), unless divisible by 400 (2000). The other rows check months
    // ending on day 30 and 31.
    void period_data()
    {
        QTest::addColumn<int>("monat");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::newRow("Feb leap year") << 2 << 2024 << "20240201"
                                       << "20240229";
        QTest::newRow("Feb common year") << 2 << 2023 << "20230201"
                                         << "20230228";
        QTest::newRow("Feb 1900 no leap") << 2 << 1900 << "19000201"
                                          << "19000228";
        QTest::newRow("Feb 2000 leap") << 2 << 2000 << "20000201"
                                       << "20000229";
        QTest::newRow("Dec") << 12 << 2020 << "20201201"
                             << "20201231";
        QTest::newRow("Jul") << 7 << 2021 << "20210701"
                             << "20210731";
        QTest::newRow("Apr") << 4 << 2021 << "20210401"
                             << "20210430";
    }
    void period()
    {
        QFETCH(int, monat);
        QFETCH(int, jahr);
        const QString line = buchungHeader(settings(quint16(monat), quint16(jahr)), exampleClock);
        QTEST(field(line, 15), "von");
        QTEST(field(line, 16), "bis");
        // Field 13 does not move with the month; it stays the first of January of the settings
        // year.
        QCOMPARE(field(line, 13), QString::number(jahr) + QLatin1String("0101"));
    }

    // Each part shorter than its width is zero-padded: month, day, hour, minute and second to two
    // digits and milliseconds to three, so 9:05:03.007 gives 090503007.
    void timeStampPadding_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("all parts short") << QDateTime(QDate(2021, 2, 1), QTime(9, 5, 3, 7)) << "20210201090503007";
        QTest::newRow("midnight") << QDateTime(QDate(2021, 1, 1), QTime(0, 0, 0, 0)) << "20210101000000000";
        QTest::newRow("all parts full") << QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59, 999))
                                        << "20201231235959999";
    }
    // Both headers take their stamp from the same clock in the same form.
    void timeStampPadding()
    {
        QFETCH(QDateTime, now);
        QTEST(field(buchungHeader(settings(10, 2020), now), 6), "stamp");
        QTEST(field(adressHeader(settings(10, 2020), now), 6), "stamp");
    }

    // Field 13 differs by file kind: the booking header takes the year from the settings (2020),
    // while the address header takes it from the clock (2021), so across a year end the two
    // disagree.
    void businessYearAcrossYearEnd()
    {
        // Settings period December 2020, exported in January 2021.
        const QDateTime january(QDate(2021, 1, 15), QTime(8, 0));
        QCOMPARE(field(buchungHeader(settings(12, 2020), january), 13), QStringLiteral("20200101"));
        QCOMPARE(field(adressHeader(settings(12, 2020), january), 13), QStringLiteral("20210101"));
    }

    // Adviser and client numbers are neither padded nor trimmed: leading zeros stay, short values
    // stay short, and empty values stay empty.
    void adviserNumbersCopiedUnchanged_data()
    {
        QTest::addColumn<QString>("berater");
        QTest::addColumn<QString>("mandant");
        QTest::newRow("short and zero-led") << "1234"
                                            << "00042";
        QTest::newRow("empty") << ""
                               << "";
    }
    void adviserNumbersCopiedUnchanged()
    {
        QFETCH(QString, berater);
        QFETCH(QString, mandant);
        TIniRecord ini = settings(10, 2020);
        ini.Berater = berater;
        ini.Mandant = mandant;
        for (const QString &line : {buchungHeader(ini, exampleClock), adressHeader(ini, exampleClock)}) {
            // Thirty semicolons mean 31 fields, so empty numbers still keep every later field in
            // its place.
            QCOMPARE(line.count(u';'), 30);
            QCOMPARE(field(line, 11), berater);
            QCOMPARE(field(line, 12), mandant);
        }
    }

    // AddLeadingZeros pads on the left up to width and never shortens: an empty text becomes all
    // zeros, and a longer text comes back as it is.
    void addLeadingZeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("result");
        QTest::newRow("one digit") << "7" << 2 << "07";
        QTest::newRow("longer never cut") << "123" << 2 << "123";
        QTest::newRow("empty") << "" << 3 << "000";
        QTest::newRow("exact") << "45" << 2 << "45";
    }
    void addLeadingZeros()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QTEST(AddLeadingZeros(text, width), "result");
    }

    // Without a format, the title lines are those of 510: 116 booking and 243 address columns, as
    // bare text without quotes. Indexes below count from 0, so b.at(8) is column 9.
    void titleLines()
    {
        const QString buchung = BuchungTitleLine();
        const QString adress = AdressTitleLine();
        QCOMPARE(buchung.count(u';'), 115);
        QCOMPARE(adress.count(u';'), 242);
        QVERIFY(!buchung.contains(u'"'));
        QVERIFY(!adress.contains(u'"'));

        const QStringList b = buchung.split(u';');
        QCOMPARE(b.first(), QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"));
        QCOMPARE(b.at(8), QStringLiteral("BU-Schlüssel"));
        QCOMPARE(b.at(47), QStringLiteral("Zusatzinformation - Art 1"));
        QCOMPARE(b.at(48), QStringLiteral("Zusatzinformation- Inhalt 1"));
        QCOMPARE(b.at(113), QStringLiteral("Festschreibung"));
        // In the 510 list this last title has no blank after the period, while buchungTitles13 has
        // one, so each format's spelling is checked as written.
        QCOMPARE(b.last(), QStringLiteral("Datum Zuord.Steuerperiode"));

        const QStringList a = adress.split(u';');
        QCOMPARE(a.first(), QStringLiteral("Konto"));
        QCOMPARE(a.at(7), QStringLiteral("Kurzbezeichnung"));
        QCOMPARE(a.at(98), QStringLiteral("Kundennummer"));
        QCOMPARE(a.at(115), QStringLiteral("Kreditoren-Ziel 3 Brutto Tg."));
        QCOMPARE(a.at(160), QStringLiteral("Abw. Zustellbezeichnung 1 (Rechnungsadresse)"));
        QCOMPARE(a.last(), QStringLiteral("Verzugspauschale 3"));
    }

    // Format 700 must match the full lists above character for character, in the same order.
    void titleLines700()
    {
        QCOMPARE(BuchungTitleLine(TDatevFormat::V700), buchungTitles13);
        QCOMPARE(AdressTitleLine(TDatevFormat::V700), adressTitles5);
    }

    // Read as CSV, every title line is bare text, one field per column.
    void titleLinesParse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("count");
        QTest::newRow("Buchungsstapel 7") << BuchungTitleLine(TDatevFormat::V510) << 116;
        QTest::newRow("Buchungsstapel 13") << BuchungTitleLine(TDatevFormat::V700) << 125;
        QTest::newRow("Debitoren/Kreditoren 4") << AdressTitleLine(TDatevFormat::V510) << 243;
        QTest::newRow("Debitoren/Kreditoren 5") << AdressTitleLine(TDatevFormat::V700) << 254;
    }
    // Each title must come back as its own unquoted, non-empty field, so a stray or doubled
    // separator changes the count or fails the check; the failing value is printed.
    void titleLinesParse()
    {
        QFETCH(QString, line);
        const auto fields = ParseCsvLine(line);
        QVERIFY(fields);
        QTEST(int(fields->size()), "count");
        for (const CsvField &field : *fields)
            QVERIFY2(!field.quoted && !field.value.isEmpty(), qPrintable(field.value));
    }
};

BELEXA_TEST_MAIN(TestDatevHeader)
#include "tst_datevheader.moc"
