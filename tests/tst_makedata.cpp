/*
 * Takes a JSON description through to the data files and back. KalmoraDataFromJson turns the
 * invoices, journal, documents and addresses sections into fixed-size records, WriteKalmoraData or
 * MakeKalmoraData writes them into a folder, and KalmoraDatabase opens those files and reads
 * records by key, in key order and by position. Records are compared byte for byte, so field
 * order, padding and text encoding are all pinned down. Faulty input must end in a BelexaError
 * naming the entry and the field, and must leave no target or work folder behind. The demo
 * generator is checked through HashSink, and the command-line tool is run as its own process.
 */
#include "TestMain.h"

#include "app/BelexaError.h"
#include "source/BtrCall.h"
#include "source/DemoData.h"
#include "source/KalmoraFiles.h"
#include "source/KalmoraJson.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <cstring>

namespace {

// Copies an object's memory as it lies, padding bytes included, so a record can be compared with
// an expected byte string or with another record. The template form takes the size from the record
// type.
QByteArray rawBytes(const void *data, std::size_t size)
{
    return QByteArray(static_cast<const char *>(data), qsizetype(size));
}

template <typename Record> QByteArray rawBytes(const Record &record)
{
    return rawBytes(&record, sizeof(Record));
}

// Reads stored field bytes as text in two steps, first OEM to ANSI and then ANSI to QString. The
// tests use it for fields whose character set is OEM.
QString oemText(QByteArrayView bytes)
{
    return AnsiToQString(OemToAnsiStr(bytes));
}

// Every invoice field given once, in the forms the format allows.
const char *const FullInvoice = R"({
    "IDJahrEingang": 0, "IDJahrAusgang": 17, "Int0": -3, "EA_KZ": "A", "RechDatum": "2021-01-04",
    "RechnungNr": "R-2021-00012345", "ProjektNr": {"hex": "50 00 31"}, "ZahlDatum": [31, 13, 2020],
    "SkontoDatum": null, "SkontoProzent": 2.5, "SkontoWert": -0.01, "KundeNr": "10010",
    "KundeName": "Müller & Söhne GmbH", "Netto": 1234.5, "SteuerOderNetto": true, "SteuerWert": 234.56,
    "SteuerProzent": 19, "Brutto": 1469.06, "Import_KZ": false, "Bool1": true, "Bool2": false, "Bool3": true,
    "OP_KZ": true, "Bool5": false, "Sachkonto": 8400, "KundeKey": "MÜLLER", "Datev_KZ": -1,
    "SteuerWertNF": 0.5, "SachkontoNF": 1776, "Gesamt": 1469.06 })";

// There are four invoices: the full one; the incoming E-77, dated 2020-12-31; R-1002, which shares
// the full invoice's date of 2021-01-04 and is stored after it; and R-1001 from 2020-03-05,
// earlier than any walk starts. R-1002 has no journal entry. The first journal number is only the
// first ten characters of the full invoice's number. The second journal project is longer than the
// document project it must find. Two addresses share account 10010, with types D and K.
QByteArray fixture()
{
    return QByteArray(R"({ "invoices": [ )") + FullInvoice + R"(,
        { "EA_KZ": "E", "RechDatum": "2020-12-31", "RechnungNr": "E-77", "KundeNr": "70001",
          "KundeName": "Bäckerei Groß", "Brutto": -5.0 },
        { "EA_KZ": "A", "RechDatum": "2021-01-04", "RechnungNr": "R-1002", "KundeNr": "10010" },
        { "EA_KZ": "A", "RechDatum": "2020-03-05", "RechnungNr": "R-1001", "KundeNr": "10010" } ],
      "journal": [ { "RechnungNr": "R-2021-000", "Projekt": "P-1", "Herkunft": "R", "RechArt": "N" },
                   { "RechnungNr": "E-77", "Projekt": "P-LONG-PROJECT-NAME", "Herkunft": "E", "RechArt": "G" } ],
      "documents": [ { "Projekt": "P-1", "Betreff": ["Wartung", "März 2020", null, {"hex": "03 81 84 e1"}] },
                     { "Projekt": "P-LONG-PROJ", "Betreff": ["Brötchen"] } ],
      "addresses": [ { "Typ": "D", "Konto": "10010", "Key": "MUELLER", "Bezeichn": "Müller & Söhne GmbH",
                       "Anrede": "Firma", "Branche": "Elektro", "Strasse": "Hauptstraße 1", "Ort": "12345 Musterstadt" },
                     { "Typ": "K", "Konto": "10010", "Bezeichn": "Lieferant mit gleicher Nummer" } ] })";
}

// Hashes each record it is handed, putting one tag letter per record kind before the record's raw
// bytes. Equal runs therefore give equal SHA-256 results, and equal bytes that arrive as different
// kinds do not. Invoices and documents are also kept for checks on their content.
class HashSink : public KalmoraRecordSink {
public:
    void add(const TAdrRecord &r) override { take('A', r); }
    void add(const TReaRecord &r) override
    {
        take('R', r);
        invoices.push_back(r);
    }
    void add(const TJouRecord &r) override { take('J', r); }
    void add(const TFktRecord &r) override
    {
        take('F', r);
        documents.push_back(r);
    }
    QByteArray result() { return hash.result(); }

    std::vector<TReaRecord> invoices;
    std::vector<TFktRecord> documents;

private:
    template <typename Record> void take(char tag, const Record &record)
    {
        hash.addData(QByteArrayView(&tag, 1));
        hash.addData(rawBytes(record));
    }
    QCryptographicHash hash {QCryptographicHash::Sha256};
};

} // namespace

class TestMakeData : public QObject {
    Q_OBJECT
private slots:
    void invoiceFieldsAreStoredAsDescribed();
    void roundTripThroughTheRequests();
    void flagWriteBackAfterGetDirect();
    void faultsStopWithoutLeavingFiles_data();
    void faultsStopWithoutLeavingFiles();
    void existingFilesAreNotReplaced();
    void abandonedWorkFoldersAreRemoved();
    void commandLine();
    void demoIsDeterministic();
    void demoHasWhatTheProgramShows();
    void demoOfOneDirection_data();
    void demoOfOneDirection();
    void demoFilesJoin();

private:
    // One temporary folder serves the whole test object. Each test writes into its own subfolder,
    // and QTemporaryDir removes them all when the object is destroyed.
    QTemporaryDir m_tmp;
};

void TestMakeData::invoiceFieldsAreStoredAsDescribed()
{
    const KalmoraData data = KalmoraDataFromJson(fixture());
    QCOMPARE(data.invoices.size(), std::size_t(4));
    const TReaRecord &rea = data.invoices[0];
    QCOMPARE(rea.IDJahrAusgang, 17);
    QCOMPARE(rea.Int0, -3);
    QCOMPARE(rawBytes(rea.RechDatum), QByteArray::fromHex("0401e507"));
    QCOMPARE(FixedText(rea.RechnungNr), QByteArray("R-2021-00012345"));
    // Hex input is stored byte for byte, its embedded zero included, and the rest of the 15-byte
    // field is zero-filled. KundeNr below is given as text and is padded with spaces instead.
    QCOMPARE(FixedText(rea.ProjektNr),
        QByteArray("P\0"
                   "1\0\0\0\0\0\0\0\0\0\0\0\0",
            15));
    // The array form stores day, month and year as given even when the date cannot exist, as here
    // with month 13. BtrDateIsImpossible reports such a date, while the ISO form refuses it (see
    // the faults rows).
    QCOMPARE(rawBytes(rea.ZahlDatum), QByteArray::fromHex("1f0de407"));
    QVERIFY(BtrDateIsImpossible(rea.ZahlDatum));
    // A null date becomes four zero bytes.
    QCOMPARE(rawBytes(rea.SkontoDatum), QByteArray(4, '\0'));
    QCOMPARE(FixedText(rea.KundeNr), QByteArray("10010          "));
    // The expected bytes are the name as the field stores it, padded with spaces to the field's
    // 40.
    QCOMPARE(FixedText(rea.KundeName), QByteArray("M\x81ller & S\x94hne GmbH").leftJustified(40, ' '));
    QCOMPARE(oemText(FixedText(rea.KundeKey)).trimmed(), QStringLiteral("MÜLLER"));
    QCOMPARE(double(rea.Netto), 1234.5);
    // JSON true and false become TBtrBool 1 and 0. Datev_KZ further down is a signed byte, so −1
    // survives.
    QCOMPARE(rea.SteuerOderNetto, TBtrBool(1));
    QCOMPARE(rea.Bool2, TBtrBool(0));
    QCOMPARE(rea.Bool3, TBtrBool(1));
    QCOMPARE(rea.Sachkonto, 8400);
    QCOMPARE(rea.Datev_KZ, std::int8_t(-1));
    QCOMPARE(rea.SachkontoNF, 1776);
    QCOMPARE(double(rea.Gesamt), 1469.06);
    // Fields left out are zero bytes.
    const TReaRecord &sparse = data.invoices[2];
    QCOMPARE(sparse.Sachkonto, 0);
    // A text field that is left out is all zero bytes, not padded with spaces like a text that is
    // given.
    QCOMPARE(FixedText(sparse.KundeName), QByteArray(40, '\0'));

    // LfdNr is not in the JSON, yet the first journal entry gets 1.
    QCOMPARE(data.journal[0].LfdNr, 1);
    QCOMPARE(FixedText(data.journal[0].RechnungNr), QByteArray("R-2021-000"));
    // The journal's Projekt is zero-padded to its 31 bytes, unlike the invoice text fields.
    QCOMPARE(FixedText(data.journal[0].Projekt), QByteArray("P-1").leftJustified(31, '\0'));
    // A null subject line becomes empty counted text.
    QCOMPARE(CountedText(data.documents[0].Betreff[2]), QByteArray());
    // A hex subject line keeps the given bytes at the start of the field, followed by a zero byte.
    QCOMPARE(rawBytes(data.documents[0].Betreff[3]).left(5), QByteArray::fromHex("0381 84e1 00"));
    QCOMPARE(CountedText(data.addresses[0].Strasse),
        QByteArray("Hauptstra\xe1"
                   "e 1"));
    QCOMPARE(data.addresses[0].Typ, 'D');
}

void TestMakeData::roundTripThroughTheRequests()
{
    // The target path holds a non-ASCII character, so writing and opening must handle such names.
    const QString dir = m_tmp.filePath(QStringLiteral("roundtrip/Kalmöra"));
    const KalmoraData data = KalmoraDataFromJson(fixture());
    WriteKalmoraData(dir, data);

    KalmoraDatabase db;
    QCOMPARE(db.OpenREA(dir), 0);
    QCOMPARE(db.OpenJOU(dir), 0);
    QCOMPARE(db.OpenADR(dir), 0);
    QCOMPARE(db.OpenFKT(dir), 0);
    const TBtrStat stat = db.StatusRea();
    QCOMPARE(stat.status, 0);
    QCOMPARE(stat.recordLength, 220);
    QCOMPARE(stat.indexCount, 3);
    QCOMPARE(stat.recordCount, 4u);
    // LastBtrStatus repeats the status of the most recent call.
    QCOMPARE(LastBtrStatus(), 0);

    // Key 2 walks by invoice date from the first date on or after the key, duplicates in the
    // order they were stored.
    const TBtrDate key = MakeBtrDate(QDate(2020, 12, 31));
    // Starting at 2020-12-31 skips R-1001 (2020-03-05). E-77 comes first, then the two 2021-01-04
    // invoices in the order they were written.
    QCOMPARE(db.GetGreaterEqualREA(2, key), 0);
    QCOMPARE(db.REA.keyNumber, 2);
    QStringList walked;
    std::int16_t status = 0;
    for (; status == 0; status = db.GetNextREA(key))
        walked << QString::fromLatin1(FixedText(db.REA.record.RechnungNr)).trimmed();
    // The walk ends with status 9, the same status the call returns further down when nothing lies
    // on or after the key, and the record buffer is zeroed afterwards.
    QCOMPARE(status, 9);
    QCOMPARE(walked, (QStringList {"E-77", "R-2021-00012345", "R-1002"}));
    QCOMPARE(rawBytes(db.REA.record), QByteArray(220, '\0'));

    // Every byte of the first invoice comes back as it was described.
    QCOMPARE(db.GetGreaterEqualREA(2, MakeBtrDate(QDate(2021, 1, 1))), 0);
    QCOMPARE(rawBytes(db.REA.record), rawBytes(data.invoices[0]));

    // The joins, with the keys the loader builds from the invoice.
    QCOMPARE(db.GetEqualJOU(3, MakeJouKey(FixedText(db.REA.record.RechnungNr))), 0);
    QCOMPARE(db.JOU.record.Herkunft, 'R');
    QCOMPARE(db.GetEqualFKT(6, MakeFktKey(FixedText(db.JOU.record.Projekt))), 0);
    QCOMPARE(oemText(CountedText(db.FKT.record.Betreff[1])), QStringLiteral("März 2020"));
    QCOMPARE(oemText(CountedText(db.FKT.record.Betreff[3])), QStringLiteral("üäß"));
    // The address key is the type plus the account taken from the invoice's customer number.
    // Account 10010 exists as D and as K, and each type finds its own record.
    QCOMPARE(db.GetEqualADR('D', AdrAccountFromKundeNr(FixedText(db.REA.record.KundeNr))), 0);
    QCOMPARE(oemText(CountedText(db.ADR.record.Bezeichn)), QStringLiteral("Müller & Söhne GmbH"));
    QCOMPARE(db.GetEqualADR('K', "10010"), 0);
    QCOMPARE(oemText(CountedText(db.ADR.record.Bezeichn)), QStringLiteral("Lieferant mit gleicher Nummer"));

    // A project reference longer than 11 bytes finds its document by the first 11.
    QCOMPARE(db.GetEqualJOU(3, MakeJouKey("E-77           ")), 0);
    QCOMPARE(db.JOU.record.RechArt, 'G');
    QCOMPARE(db.GetEqualFKT(6, MakeFktKey(FixedText(db.JOU.record.Projekt))), 0);
    QCOMPARE(oemText(CountedText(db.FKT.record.Betreff[0])), QStringLiteral("Brötchen"));

    // A lookup that finds nothing leaves an all-zero record.
    QCOMPARE(db.GetEqualJOU(3, MakeJouKey("R-1002         ")), 4);
    QCOMPARE(rawBytes(db.JOU.record), QByteArray(483, '\0'));
    QCOMPARE(LastBtrStatus(), 4);
    QCOMPARE(db.GetEqualADR('K', "99999"), 4);
    // A failed address lookup does the same over the 1442-byte address record.
    QCOMPARE(rawBytes(db.ADR.record), QByteArray(1442, '\0'));

    // A year after the last invoice: end of file at once.
    QCOMPARE(db.GetGreaterEqualREA(2, MakeBtrDate(QDate(2022, 1, 1))), 9);
}

// Reads the full invoice by key and takes its position. It then reads the invoice again by that
// position and writes a changed Datev_KZ back with UpdateREA.
void TestMakeData::flagWriteBackAfterGetDirect()
{
    const QString dir = m_tmp.filePath(QStringLiteral("flag"));
    WriteKalmoraData(dir, KalmoraDataFromJson(fixture()));
    KalmoraDatabase db;
    QCOMPARE(db.OpenREA(dir), 0);
    QCOMPARE(db.GetGreaterEqualREA(2, MakeBtrDate(QDate(2021, 1, 1))), 0);
    std::uint32_t position = 0;
    QCOMPARE(db.GetPositionREA(position), 0);
    QVERIFY(position != 0);
    const QByteArray before = rawBytes(db.REA.record);

    QCOMPARE(db.GetDirectREA(position), 0);
    QCOMPARE(rawBytes(db.REA.record), before);
    db.REA.record.Datev_KZ = 2;
    QCOMPARE(db.UpdateREA(), 0);
    QCOMPARE(db.GetDirectREA(position), 0);
    QCOMPARE(db.REA.record.Datev_KZ, std::int8_t(2));
    QByteArray expected = before;
    // Only one byte may change: offset 199, where Datev_KZ lies in the record.
    expected[199] = 2;
    QCOMPARE(rawBytes(db.REA.record), expected);

    // The change is in the file: a fresh open sees it.
    db.CloseAll();
    KalmoraDatabase again;
    QCOMPARE(again.OpenREA(dir), 0);
    QCOMPARE(again.GetDirectREA(position), 0);
    QCOMPARE(again.REA.record.Datev_KZ, std::int8_t(2));
    // A position without record: the record holds nothing but the position that was asked for.
    QCOMPARE(again.GetDirectREA(position + 1000), 43);
    QCOMPARE(again.REA.record.IDJahrEingang, std::int32_t(position + 1000));
    QCOMPARE(rawBytes(again.REA.record).mid(4), QByteArray(216, '\0'));
}

void TestMakeData::faultsStopWithoutLeavingFiles_data()
{
    // Each row is JSON that must be refused, plus a part of the expected message. The KundeName is
    // 45 characters, counted as characters and not as UTF-8 bytes, for a 40-character field. Ł is
    // refused in RechnungNr and á in an OEM field. In the section-twice row, Zeichen 31 is the
    // zero-based offset of the second key's opening quote.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << QByteArray(R"({"invoices": [{"EA_KZ": "A"}, {"Kunde": "x"}]})")
                                   << QStringLiteral("Eintrag invoices[1], Feld \"Kunde\": unbekanntes Feld.");
    QTest::newRow("text too long")
        << QByteArray(R"({"invoices": [{"KundeName": "Müller-Lüdenscheidt Großhandel für Bürobedarf"}]})")
        << QStringLiteral("Eintrag invoices[0], Feld \"KundeName\": Der Text ist 45 Zeichen lang, das Feld fasst 40.");
    QTest::newRow("counted text too long")
        << QByteArray(R"({"addresses": [{"Typ": "D", "Konto": "12345678901"}]})")
        << QStringLiteral("Eintrag addresses[0], Feld \"Konto\": Der Text ist 11 Zeichen lang, das Feld fasst 10.");
    QTest::newRow("not in the OEM table") << QByteArray(R"({"addresses": [{"Typ": "D", "Ort": "Alcalá"}]})")
                                          << QStringLiteral("Eintrag addresses[0], Feld \"Ort\": Das Zeichen \"á\" ist "
                                                            "im Zeichensatz des Feldes (OEM) nicht darstellbar.");
    QTest::newRow("not in Windows-1252") << QByteArray(R"({"invoices": [{"RechnungNr": "Ł-1"}]})")
                                         << QStringLiteral(
                                                "Eintrag invoices[0], Feld \"RechnungNr\": Das Zeichen \"Ł\"");
    QTest::newRow("impossible ISO date") << QByteArray(R"({"invoices": [{"RechDatum": "2021-02-29"}]})")
                                         << QStringLiteral("Eintrag invoices[0], Feld \"RechDatum\"");
    QTest::newRow("flag out of range") << QByteArray(R"({"invoices": [{"Datev_KZ": 128}]})")
                                       << QStringLiteral(
                                              "Eintrag invoices[0], Feld \"Datev_KZ\": ganze Zahl von -128 bis 127");
    QTest::newRow("two characters for a char") << QByteArray(R"({"journal": [{"Herkunft": "RE"}]})")
                                               << QStringLiteral("Eintrag journal[0], Feld \"Herkunft\"");
    QTest::newRow("six subject lines") << QByteArray(R"({"documents": [{"Betreff": ["1","2","3","4","5","6"]}]})")
                                       << QStringLiteral("Eintrag documents[0], Feld \"Betreff\": höchstens 5 Zeilen");
    QTest::newRow("subject line too long")
        << QByteArray(R"({"documents": [{"Betreff": ["ok", "123456789012345678901234567890123456789012345678901"]}]})")
        << QStringLiteral("Eintrag documents[0], Feld \"Betreff[1]\": Der Text ist 51 Zeichen lang");
    QTest::newRow("bad hex") << QByteArray(R"({"invoices": [{"KundeNr": {"hex": "4G"}}]})")
                             << QStringLiteral(
                                    "Eintrag invoices[0], Feld \"KundeNr\": \"4G\" ist keine gültige Hex-Bytefolge.");
    QTest::newRow("unknown section") << QByteArray(R"({"invoice": []})")
                                     << QStringLiteral("Unbekannter Abschnitt \"invoice\"");
    QTest::newRow("section twice") << QByteArray(R"({"invoices": [{"EA_KZ": "A"}], "invoices": []})")
                                   << QStringLiteral(
                                          "Der Schlüssel \"invoices\" steht zweimal im selben Objekt (Zeichen 31)");
    QTest::newRow("field twice, once escaped")
        << QByteArray(R"({"journal": [{}, {"Projekt": "P-1", "x": "\"{", "Pro\u006Aekt": "P-2"}]})")
        << QStringLiteral("Der Schlüssel \"Projekt\" steht zweimal");
    // Uniqueness is checked per file: invoice numbers in the journal, projects in documents, and
    // type together with account in addresses, where a different Key does not help.
    QTest::newRow("duplicate invoice number in the journal")
        << QByteArray(R"({"journal": [{"RechnungNr": "R-1"}, {"RechnungNr": "R-2"}, {"RechnungNr": "R-1"}]})")
        << QStringLiteral("Eintrag journal[2], Feld \"RechnungNr\": Der Wert ist schon vergeben; KL_JOU_1.DAT");
    QTest::newRow("duplicate project of a document")
        << QByteArray(R"({"documents": [{"Projekt": "P-1"}, {"Projekt": "P-1"}]})")
        << QStringLiteral("Eintrag documents[1], Feld \"Projekt\": Der Wert ist schon vergeben");
    QTest::newRow("duplicate address") << QByteArray(
        R"({"invoices": [{"EA_KZ": "A"}], "addresses": [{"Typ": "D", "Konto": "1"}, {"Typ": "D", "Konto": "1", "Key": "X"}]})")
                                       << QStringLiteral(
                                              "Eintrag addresses[1], Feld \"Typ/Konto\": Der Wert ist schon vergeben");
}

void TestMakeData::faultsStopWithoutLeavingFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // Each row works in its own folder named after the data tag, so the final listing only sees
    // this row's leftovers.
    const QString parent = m_tmp.filePath(QStringLiteral("faults/%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(parent));
    QFile file(parent + QStringLiteral("/in.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    const QString dir = parent + QStringLiteral("/data");
    try {
        MakeKalmoraData(dir, file.fileName());
        QFAIL("no error");
    } catch (const BelexaError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // After the failure, neither the target nor any work folder beside it may exist, and the
    // parent must hold in.json alone.
    QVERIFY(!QFileInfo::exists(dir));
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList {"in.json"});
}

void TestMakeData::existingFilesAreNotReplaced()
{
    // Writing into a folder that already holds the files throws, the four invoices stay, and no
    // .belexa work folder is left in the parent.
    const QString dir = m_tmp.filePath(QStringLiteral("twice"));
    WriteKalmoraData(dir, KalmoraDataFromJson(fixture()));
    KalmoraData other;
    other.invoices.resize(1);
    QVERIFY_THROWS_EXCEPTION(BelexaError, WriteKalmoraData(dir, other));
    KalmoraDatabase db;
    QCOMPARE(db.OpenREA(dir), 0);
    QCOMPARE(db.StatusRea().recordCount, 4u);
    // Work folders are created beside the target, in its parent, which is why the parent of twice
    // is the folder searched.
    QCOMPARE(
        QDir(m_tmp.filePath(QStringLiteral("."))).entryList(QStringList {".belexa*"}, QDir::AllEntries | QDir::Hidden),
        QStringList());

    // A folder that exists but holds no Kalmora files takes them.
    const QString empty = m_tmp.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    // other holds one all-zero invoice and no addresses, yet the address file is still created.
    WriteKalmoraData(empty, other);
    QVERIFY(QFileInfo::exists(empty + QStringLiteral("/KL_ADR_1.DAT")));
}

// A run killed half-way leaves its work folder; the next run removes it, but never the folder
// of a run that is still going.
void TestMakeData::abandonedWorkFoldersAreRemoved()
{
    const QString parent = m_tmp.filePath(QStringLiteral("abandoned"));
    // Work folders are named .belexa-neu- plus a suffix and sit beside the target, where the
    // writer looks for them.
    const QString killed = parent + QStringLiteral("/.belexa-neu-killed");
    const QString running = parent + QStringLiteral("/.belexa-neu-running");
    QVERIFY(QDir().mkpath(killed));
    QVERIFY(QDir().mkpath(running));
    QFile half(killed + QStringLiteral("/KL_REA_1.DAT"));
    QVERIFY(half.open(QIODevice::WriteOnly));
    half.write("half-built");
    half.close();
    // The lock of a process that has ended.
    QProcess ended;
    // Runs true only to get the process id of a process that has certainly ended.
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted());
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished());
    QFile deadLock(killed + QStringLiteral("/.belexa-sperre"));
    QVERIFY(deadLock.open(QIODevice::WriteOnly));
    // The lock is written by hand, with process id, program name and host name on separate lines.
    // It names this host and the ended process, so it reads as a lock that nobody holds.
    deadLock.write(QByteArray::number(pid) + "\nbelexa-cli\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    deadLock.close();
    QLockFile liveLock(running + QStringLiteral("/.belexa-sperre"));
    // tryLock(0) takes the lock without waiting. Holding it here keeps that folder in use while
    // the writer runs.
    QVERIFY(liveLock.tryLock(0));

    WriteKalmoraData(parent + QStringLiteral("/data"), KalmoraDataFromJson(fixture()));
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(QFileInfo::exists(running));
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({".belexa-neu-running", "data"}));
}

void TestMakeData::commandLine()
{
    const QString json = m_tmp.filePath(QStringLiteral("cli.json"));
    QFile file(json);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"invoices": [{"EA_KZ": "A", "KundeName": "Über"}], "journal": [{"Frei": 1}]})");
    file.close();
    QProcess cli;
    // A field that the journal does not have makes the tool exit with 1 and print Fehler:, the
    // JSON path and the message on standard error.
    cli.start(QStringLiteral(BELEXA_CLI_PATH), {"make-data", m_tmp.filePath(QStringLiteral("cli")), "--json", json});
    QVERIFY(cli.waitForFinished());
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()).trimmed(),
        QStringLiteral("Fehler: %1: Eintrag journal[0], Feld \"Frei\": unbekanntes Feld.").arg(json));

    // The failed run left no cli folder, so make-demo can create it. Its options give the invoice
    // count, the year and the seed.
    cli.start(QStringLiteral(BELEXA_CLI_PATH),
        {"make-demo", m_tmp.filePath(QStringLiteral("cli")), "--invoices", "5", "--year", "2023", "--seed", "9"});
    QVERIFY(cli.waitForFinished());
    QCOMPARE(cli.exitCode(), 0);
    KalmoraDatabase db;
    QCOMPARE(db.OpenREA(m_tmp.filePath(QStringLiteral("cli"))), 0);
    QCOMPARE(db.StatusRea().recordCount, 5u);
}

void TestMakeData::demoIsDeterministic()
{
    // The options are the invoice count, the year and the seed, in that order, matching the
    // command line's --invoices, --year and --seed.
    const auto hashOf = [](std::uint64_t seed, int year) {
        HashSink sink;
        GenerateDemoData({300, year, seed}, sink);
        return sink.result();
    };
    // The same seed and year must give the same hash, and changing either must change it.
    QCOMPARE(hashOf(1, 2024), hashOf(1, 2024));
    QVERIFY(hashOf(1, 2024) != hashOf(2, 2024));
    QVERIFY(hashOf(1, 2024) != hashOf(1, 2025));
}

void TestMakeData::demoHasWhatTheProgramShows()
{
    HashSink sink;
    const DemoSummary summary = GenerateDemoData({400, 2024, 1}, sink);
    QCOMPARE(summary.invoices, 400);
    QVERIFY(summary.journal < summary.invoices); // a few invoices without journal record
    // With 400 invoices, the journal must hold more than 400 * 9 / 10 = 360 records and fewer than
    // 400.
    QVERIFY(summary.journal > summary.invoices * 9 / 10);

    QSet<char> directions;
    QSet<int> rates, years, flags, lineCounts;
    bool credit = false;
    bool umlaut = false;
    for (const TReaRecord &rea : sink.invoices) {
        directions << rea.EA_KZ;
        rates << int(rea.SteuerProzent);
        // A demo for the year 2024 yields dates in 2024 and in 2025, and both are required.
        years << rea.RechDatum.year;
        flags << rea.Datev_KZ;
        credit = credit || rea.Brutto < 0;
        umlaut = umlaut || oemText(FixedText(rea.KundeName)).contains(QRegularExpression(QStringLiteral("[äöüÄÖÜß]")));
        QVERIFY(BtrDateIsValid(rea.RechDatum));
        // Net plus tax must equal gross to the cent, with each amount rounded to cents first. For
        // example, 100.00 and 19.00 give 11900 cents, matching 119.00.
        QCOMPARE(qRound64(rea.Netto * 100) + qRound64(rea.SteuerWert * 100), qRound64(rea.Brutto * 100));
    }
    for (const TFktRecord &fkt : sink.documents) {
        int lines = 0;
        // Counts the leading non-empty subject lines, at most five. Every count from 1 to 5 must
        // occur, and no document may have none.
        while (lines < 5 && fkt.Betreff[lines].length > 0)
            ++lines;
        lineCounts << lines;
    }
    QCOMPARE(directions, (QSet<char> {'A', 'E'}));
    QCOMPARE(rates, (QSet<int> {0, 7, 19}));
    QCOMPARE(years, (QSet<int> {2024, 2025}));
    // Datev_KZ must take at least the values 0, 1 and 2.
    QVERIFY(flags.contains(0) && flags.contains(1) && flags.contains(2));
    QCOMPARE(lineCounts, (QSet<int> {1, 2, 3, 4, 5}));
    QVERIFY(credit);
    QVERIFY(umlaut);
}

void TestMakeData::demoOfOneDirection_data()
{
    QTest::addColumn<char>("direction");
    QTest::addColumn<QString>("accountStart");
    // Incoming invoices must have customer numbers starting with 7, outgoing ones with 1.
    QTest::newRow("incoming") << 'E' << QStringLiteral("7");
    QTest::newRow("outgoing") << 'A' << QStringLiteral("1");
}

void TestMakeData::demoOfOneDirection()
{
    QFETCH(char, direction);
    QFETCH(QString, accountStart);
    HashSink sink;
    DemoOptions options {300, 2024, 1};
    options.direction = direction;
    QCOMPARE(GenerateDemoData(options, sink).invoices, 300);
    for (const TReaRecord &rea : sink.invoices) {
        QCOMPARE(rea.EA_KZ, direction);
        QVERIFY(QString::fromLatin1(FixedText(rea.KundeNr)).startsWith(accountStart));
    }
    options.direction = 'X';
    QVERIFY_THROWS_EXCEPTION(BelexaError, GenerateDemoData(options, sink));
}

void TestMakeData::demoFilesJoin()
{
    const QString dir = m_tmp.filePath(QStringLiteral("demo"));
    const DemoSummary summary = MakeDemoData(dir, {300, 2024, 7});
    KalmoraDatabase db;
    QCOMPARE(db.OpenREA(dir), 0);
    QCOMPARE(db.OpenJOU(dir), 0);
    QCOMPARE(db.OpenFKT(dir), 0);
    QCOMPARE(db.OpenADR(dir), 0);
    const TBtrDate key = MakeBtrDate(QDate(2024, 1, 1));
    int invoices = 0, journal = 0, documents = 0, addresses = 0;
    int previous = 0;
    // Walks the invoices in key 2 order from 2024-01-01, which covers all of a 2024 demo, and
    // counts the joins that succeed.
    for (std::int16_t status = db.GetGreaterEqualREA(2, key); status == 0; status = db.GetNextREA(key)) {
        ++invoices;
        const TReaRecord rea = db.REA.record;
        // Packs the date as year·65536 + month·256 + day, so a single integer comparison follows
        // calendar order. For example, 2024-03-05 gives 2024·65536 + 773 = 132645637.
        const int date = rea.RechDatum.year * 65536 + rea.RechDatum.month * 256 + rea.RechDatum.day;
        QVERIFY(date >= previous);
        previous = date;
        journal += db.GetEqualJOU(3, MakeJouKey(FixedText(rea.RechnungNr))) == 0;
        // The document lookup uses the journal buffer as the previous lookup left it.
        documents += db.GetEqualFKT(6, MakeFktKey(FixedText(db.JOU.record.Projekt))) == 0;
        // Outgoing invoices join to D addresses and incoming ones to K, and every invoice must
        // find its address.
        addresses += db.GetEqualADR(rea.EA_KZ == 'A' ? 'D' : 'K', AdrAccountFromKundeNr(FixedText(rea.KundeNr))) == 0;
    }
    QCOMPARE(invoices, summary.invoices);
    QCOMPARE(journal, summary.journal);
    QCOMPARE(documents, summary.documents);
    QCOMPARE(addresses, invoices);
}

BELEXA_TEST_MAIN(TestMakeData)
#include "tst_makedata.moc"
