/*
 * Checks that fixed-layout binary records and their helpers turn bytes into the expected values.
 * Byte buffers are filled at field offsets, copied into record structs with fromBytes, and read
 * back through FixedText, CountedText and the text converters. Further tests cover packed dates,
 * OEM, ANSI and UTF-8 conversion, the key builders for journal, document, address and path
 * lookups, and the German status message text. The helpers share no state, and each test builds
 * its own buffer.
 */
#include "TestMain.h"

#include "source/BtrMessages.h"
#include "source/KalmoraFileDefs.h"
#include "source/KalmoraRecords.h"
#include "support/RecordingFeedback.h"

#include <QDir>
#include <cstring>

namespace {

// Starts from a zero-filled record and copies at most sizeof(Record) bytes. A short buffer, such
// as a 4-byte date, leaves the remaining fields zero, and a longer one is cut at the record's
// size.
template <typename Record> Record fromBytes(const QByteArray &bytes)
{
    Record record {};
    std::memcpy(&record, bytes.constData(), std::min<std::size_t>(sizeof(Record), std::size_t(bytes.size())));
    return record;
}

// Keeps all N bytes, zero padding included, so comparisons see the full key width.
template <std::size_t N> QByteArray bytesOf(const std::array<std::uint8_t, N> &key)
{
    return QByteArray(reinterpret_cast<const char *>(key.data()), qsizetype(N));
}

// Replacing exactly bytes.size() bytes overwrites in place and keeps the buffer's length. A char
// literal converts without its terminating zero, so only the visible characters are written.
void put(QByteArray &record, int offset, const QByteArray &bytes)
{
    record.replace(offset, bytes.size(), bytes);
}

} // namespace

class TestKalmoraRecords : public QObject {
    Q_OBJECT
private slots:
    void invoiceFieldsReadFromTheirOffsets();
    void otherRecordsReadFromTheirOffsets();
    void btrDateToStr_data();
    void btrDateToStr();
    void oemToAnsi_data();
    void oemToAnsi();
    void utf8TablesMatchTheConversions();
    void textEncodingRoundTrip_data();
    void textEncodingRoundTrip();
    void countedTextIgnoresBytesBeyondItsLength();
    void journalAndDocumentKeys_data();
    void journalAndDocumentKeys();
    void addressKey_data();
    void addressKey();
    void pathKey();
    void statusMessagesExplain_data();
    void statusMessagesExplain();
};

void TestKalmoraRecords::invoiceFieldsReadFromTheirOffsets()
{
    QByteArray bytes(220, '\0');
    put(bytes, 0, QByteArray::fromHex("01000000"));
    put(bytes, 4, QByteArray::fromHex("feffffff"));
    put(bytes, 12, "A");
    put(bytes, 13, QByteArray::fromHex("1f0ce407"));
    put(bytes, 17, "R-1001         ");
    put(bytes, 71, "10010          ");
    // The name is written in the OEM code page. It compares equal to Müller padded with zero
    // characters to 40, because FixedText returns the whole fixed field, zeros included.
    put(bytes, 86, "M\x81ller");
    const double netto = 1234.5;
    put(bytes, 126, QByteArray(reinterpret_cast<const char *>(&netto), 8));
    put(bytes, 134, QByteArray(1, '\2'));
    put(bytes, 165, QByteArray::fromHex("d0200000"));
    put(bytes, 199, QByteArray::fromHex("ff"));
    const double gesamt = -7.25;
    put(bytes, 212, QByteArray(reinterpret_cast<const char *>(&gesamt), 8));

    const auto rea = fromBytes<TReaRecord>(bytes);
    QCOMPARE(rea.IDJahrEingang, 1);
    QCOMPARE(rea.IDJahrAusgang, -2);
    QCOMPARE(rea.EA_KZ, 'A');
    QCOMPARE(BtrDateToStr(rea.RechDatum), QStringLiteral("31.12.2020"));
    QCOMPARE(FixedText(rea.RechnungNr), QByteArray("R-1001         "));
    QCOMPARE(FixedText(rea.KundeNr), QByteArray("10010          "));
    QCOMPARE(AnsiToQString(OemToAnsiStr(FixedText(rea.KundeName))), QStringLiteral("Müller").leftJustified(40, u'\0'));
    QCOMPARE(double(rea.Netto), 1234.5);
    QVERIFY(rea.SteuerOderNetto != 0);
    QCOMPARE(rea.Sachkonto, 8400);
    QCOMPARE(rea.Datev_KZ, std::int8_t(-1));
    QCOMPARE(double(rea.Gesamt), -7.25);
}

void TestKalmoraRecords::otherRecordsReadFromTheirOffsets()
{
    QByteArray jou(483, '\0');
    // MakeFktKey stops at the zero byte after P-1 and fills the rest of its 11 bytes with zeros,
    // so junk is dropped.
    put(jou, 14, QByteArray("P-1\0junk", 8));
    put(jou, 342, "R");
    put(jou, 398, "N");
    const auto journal = fromBytes<TJouRecord>(jou);
    QCOMPARE(bytesOf(MakeFktKey(FixedText(journal.Projekt))), QByteArray("P-1\0\0\0\0\0\0\0\0", 11));
    QCOMPARE(journal.Herkunft, 'R');
    QCOMPARE(journal.RechArt, 'N');

    QByteArray fkt(2018, '\0');
    // Counted text begins with its length byte: octal 7 for the seven letters of Wartung. Betreff
    // entries are 51 bytes apart, so entry 4 sits at 297 + 4 * 51 = 501, with octal 11 = 9 bytes.
    // Entry 1 stays zero and yields empty text.
    put(fkt, 297, QByteArray("\7Wartung"));
    put(fkt, 246 + 51 * 5, QByteArray("\11M\x84rz 2020"));
    const auto document = fromBytes<TFktRecord>(fkt);
    QCOMPARE(CountedText(document.Betreff[0]), QByteArray("Wartung"));
    QCOMPARE(CountedText(document.Betreff[1]), QByteArray());
    QCOMPARE(AnsiToQString(OemToAnsiStr(CountedText(document.Betreff[4]))), QStringLiteral("März 2020"));

    QByteArray adr(1442, '\0');
    // Address fields are counted text too; octal 13 = 11 covers the 11 bytes of the company name.
    put(adr, 0, QByteArray("\00510010"));
    put(adr, 11, QByteArray("\07MUELLER"));
    put(adr, 42, QByteArray("\13M\x81ller GmbH"));
    put(adr, 84, QByteArray("\13Hauptstr. 1"));
    put(adr, 115, QByteArray("\05Essen"));
    put(adr, 146, QByteArray("\05Firma"));
    put(adr, 177, QByteArray("\07Elektro"));
    const auto address = fromBytes<TAdrRecord>(adr);
    QCOMPARE(CountedText(address.Konto), QByteArray("10010"));
    QCOMPARE(CountedText(address.Key), QByteArray("MUELLER"));
    QCOMPARE(AnsiToQString(OemToAnsiStr(CountedText(address.Bezeichn))), QStringLiteral("Müller GmbH"));
    QCOMPARE(CountedText(address.Strasse), QByteArray("Hauptstr. 1"));
    QCOMPARE(CountedText(address.Ort), QByteArray("Essen"));
    QCOMPARE(CountedText(address.Anrede), QByteArray("Firma"));
    QCOMPARE(CountedText(address.Branche), QByteArray("Elektro"));
}

void TestKalmoraRecords::btrDateToStr_data()
{
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("impossible");
    // A zero day, month or year gives empty text but is not impossible. A day the calendar lacks,
    // such as 31 April, also gives empty text and is impossible. In every row, valid means
    // non-empty text.
    QTest::newRow("no date") << QByteArray::fromHex("00000000") << QString() << false;
    QTest::newRow("day zero") << QByteArray::fromHex("0003e507") << QString() << false;
    QTest::newRow("month zero") << QByteArray::fromHex("0100e507") << QString() << false;
    QTest::newRow("year zero") << QByteArray::fromHex("01010000") << QString() << false;
    QTest::newRow("new year's eve 2020") << QByteArray::fromHex("1f0ce407") << QStringLiteral("31.12.2020") << false;
    QTest::newRow("leap day") << QByteArray::fromHex("1d02e407") << QStringLiteral("29.02.2020") << false;
    QTest::newRow("month 13") << QByteArray::fromHex("010de407") << QString() << true;
    QTest::newRow("31 April") << QByteArray::fromHex("1f04e407") << QString() << true;
    QTest::newRow("29 Feb of a common year") << QByteArray::fromHex("1d02e507") << QString() << true;
}

void TestKalmoraRecords::btrDateToStr()
{
    QFETCH(QByteArray, packed);
    QFETCH(QString, text);
    QFETCH(bool, impossible);
    const auto date = fromBytes<TBtrDate>(packed);
    QCOMPARE(BtrDateToStr(date), text);
    QCOMPARE(BtrDateIsImpossible(date), impossible);
    QCOMPARE(BtrDateIsValid(date), !text.isEmpty());
}

void TestKalmoraRecords::oemToAnsi_data()
{
    QTest::addColumn<QByteArray>("oem");
    QTest::addColumn<QByteArray>("ansi");
    // Input and output have equal lengths in each row because the conversion maps byte for byte.
    // Bytes the table leaves alone, such as 0x82, zero and blank, pass unchanged.
    QTest::newRow("the table") << QByteArray::fromHex("81848e94999ae1fcfd")
                               << QByteArray::fromHex("fce4c4f6d6dcdfb3b2");
    QTest::newRow("ü ä ß in a word") << QByteArray("Gr\x81\x84\xe1") << QByteArray("Gr\xfc\xe4\xdf");
    QTest::newRow("82 passes") << QByteArray::fromHex("82") << QByteArray::fromHex("82");
    QTest::newRow("ANSI umlauts pass") << QByteArray::fromHex("fce4") << QByteArray::fromHex("b3e4");
    QTest::newRow("zero and blanks") << QByteArray("A\0 ", 3) << QByteArray("A\0 ", 3);
}

void TestKalmoraRecords::oemToAnsi()
{
    QFETCH(QByteArray, oem);
    QFETCH(QByteArray, ansi);
    QCOMPARE(OemToAnsiStr(oem), ansi);
}

// The byte tables of the loader give what the conversions through strings give, for every byte.
void TestKalmoraRecords::utf8TablesMatchTheConversions()
{
    QByteArray every;
    // Every byte value is present, zero included, so a table gap or a stop at zero would show. The
    // prefix checks that both functions append rather than overwrite.
    for (int b = 255; b >= 0; --b)
        every.append(char(b));
    const QByteArray before("Zelle|");
    QByteArray ansi = before;
    AppendAnsiAsUtf8(ansi, every);
    QCOMPARE(ansi, before + AnsiToQString(every).toUtf8());
    QByteArray oem = before;
    AppendOemAsUtf8(oem, every);
    QCOMPARE(oem, before + AnsiToQString(OemToAnsiStr(every)).toUtf8());

    QByteArray sample;
    // The zero byte in the OEM input comes out as one zero byte, and its neighbours as multi-byte
    // UTF-8 sequences, 11 bytes in all.
    AppendOemAsUtf8(sample, QByteArray("\x81\x80\0", 3));
    AppendAnsiAsUtf8(sample, QByteArray("\x80\x81"));
    QCOMPARE(sample, QByteArray("\xC3\xBC\xE2\x82\xAC\0\xE2\x82\xAC\xC2\x81", 11));
}

void TestKalmoraRecords::textEncodingRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ansi");
    QTest::addColumn<bool>("oem");
    // A character with no byte gives an empty optional, and a success must convert back to the
    // original text. The á, ý and Ž rows have an ANSI byte but no OEM one, because that byte would
    // read back through the OEM table as the letter the row names.
    QTest::newRow("umlauts") << QStringLiteral("Größe Ärger Übel öäü") << true << true;
    QTest::newRow("superscripts") << QStringLiteral("m² m³") << true << true;
    QTest::newRow("euro") << QStringLiteral("5 €") << true << true;
    QTest::newRow("á is OEM's ß") << QStringLiteral("á") << true << false;
    QTest::newRow("ý is OEM's ²") << QStringLiteral("ý") << true << false;
    QTest::newRow("Ž is OEM's Ä") << QStringLiteral("Ž") << true << false;
    QTest::newRow("outside Windows-1252") << QStringLiteral("Łódź") << false << false;
}

void TestKalmoraRecords::textEncodingRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(bool, ansi);
    QFETCH(bool, oem);
    const auto ansiBytes = QStringToAnsi(text);
    QCOMPARE(ansiBytes.has_value(), ansi);
    if (ansi)
        QCOMPARE(AnsiToQString(*ansiBytes), text);
    const auto oemBytes = QStringToOem(text);
    QCOMPARE(oemBytes.has_value(), oem);
    if (oem)
        QCOMPARE(AnsiToQString(OemToAnsiStr(*oemBytes)), text);
}

void TestKalmoraRecords::countedTextIgnoresBytesBeyondItsLength()
{
    TCountedText<10> field {};
    std::memcpy(field.text, "1234567890", 10);
    field.length = 3;
    QCOMPARE(CountedText(field), QByteArray("123"));
    field.length = 200; // damaged length byte: never read past the field
    QCOMPARE(CountedText(field), QByteArray("1234567890"));
}

void TestKalmoraRecords::journalAndDocumentKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("jouKey");
    QTest::addColumn<QByteArray>("fktKey");
    // A key copies the text up to its first zero byte and cuts it to the key width: 10 bytes for
    // the journal and 11 for documents. The rest is filled with zeros. Blanks are kept, so the
    // padded R-1001 fills the journal key with four blanks.
    QTest::newRow("blank-padded invoice number")
        << QByteArray("R-1001         ") << QByteArray("R-1001    ") << QByteArray("R-1001     ");
    QTest::newRow("long, no zero byte") << QByteArray("R-2020-00012345") << QByteArray("R-2020-000")
                                        << QByteArray("R-2020-0001");
    QTest::newRow("ends at the zero byte")
        << QByteArray("P-1\0junk", 8) << QByteArray("P-1\0\0\0\0\0\0\0", 10) << QByteArray("P-1\0\0\0\0\0\0\0\0", 11);
    QTest::newRow("empty") << QByteArray() << QByteArray(10, '\0') << QByteArray(11, '\0');
}

void TestKalmoraRecords::journalAndDocumentKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, jouKey);
    QFETCH(QByteArray, fktKey);
    QCOMPARE(bytesOf(MakeJouKey(text)), jouKey);
    QCOMPARE(bytesOf(MakeFktKey(text)), fktKey);
}

void TestKalmoraRecords::addressKey_data()
{
    QTest::addColumn<char>("type");
    QTest::addColumn<QByteArray>("kundeNr");
    QTest::addColumn<QByteArray>("key");
    // The 13 bytes are the type letter, a length byte, up to 10 account characters and zero fill.
    // Trailing blanks and control characters are dropped before counting, while inner blanks stay.
    // 70001234567890 keeps ten characters with length octal 12 = 10, and blanks alone give length
    // 0.
    QTest::newRow("customer") << 'D' << QByteArray("10010          ") << QByteArray("D\00510010\0\0\0\0\0\0\0", 13);
    QTest::newRow("only blanks") << 'K' << QByteArray(15, ' ') << QByteArray("K\0\0\0\0\0\0\0\0\0\0\0\0", 13);
    QTest::newRow("more than 10 significant")
        << 'K' << QByteArray("70001234567890 ") << QByteArray("K\0127000123456\0", 13);
    QTest::newRow("trailing control characters")
        << 'D' << QByteArray("10010\t\0\0\r       ", 15) << QByteArray("D\00510010\0\0\0\0\0\0\0", 13);
    QTest::newRow("inner blank kept") << 'D' << QByteArray("10 10          ")
                                      << QByteArray("D\00510 10\0\0\0\0\0\0\0", 13);
}

void TestKalmoraRecords::addressKey()
{
    QFETCH(char, type);
    QFETCH(QByteArray, kundeNr);
    QFETCH(QByteArray, key);
    QCOMPARE(bytesOf(MakeAdrKey(type, AdrAccountFromKundeNr(kundeNr))), key);
}

void TestKalmoraRecords::pathKey()
{
    // The key is folder, native separator and file name with a terminating zero. The Bücher case
    // shows one byte per character in the ANSI code page.
    const char sep = char(QDir::separator().unicode());
    QCOMPARE(KalmoraPathKey(QStringLiteral("daten"), KalmoraFile::REA).value(),
        QByteArray("daten") + sep + QByteArray("KL_REA_1.DAT\0", 13));
    // A trailing separator is passed on as it stands: the separator doubles.
    QCOMPARE(KalmoraPathKey(QStringLiteral("daten") + QDir::separator(), KalmoraFile::ADR).value(),
        QByteArray("daten") + sep + sep + QByteArray("KL_ADR_1.DAT\0", 13));
    QCOMPARE(KalmoraPathKey(QStringLiteral("Bücher"), KalmoraFile::JOU).value().left(6),
        QByteArray("B\xfc"
                   "cher"));
    // Neither a name the ANSI code page cannot hold nor one longer than the key buffer is cut.
    QVERIFY(!KalmoraPathKey(QStringLiteral("Łódź"), KalmoraFile::REA));
    // Folder, separator, file name and zero must fit the key buffer. For FKT, a 241-character
    // folder still fits.
    QVERIFY(KalmoraPathKey(QString(241, u'x'), KalmoraFile::FKT));
    QVERIFY(!KalmoraPathKey(QString(242, u'x'), KalmoraFile::FKT));
}

// The statuses an office worker meets get a plain explanation below number and file.
void TestKalmoraRecords::statusMessagesExplain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("6") << 6 << QStringLiteral("Der Datendatei fehlt ein Schlüssel");
    QTest::newRow("11") << 11 << QStringLiteral("Der Dateiname ist leer");
    QTest::newRow("18") << 18 << QStringLiteral("Der Datenträger ist voll");
    QTest::newRow("43") << 43 << QStringLiteral("inzwischen gelöscht");
    QTest::newRow("46") << 46 << QStringLiteral("ihr Ordner ist schreibgeschützt");
    QTest::newRow("85") << 85 << QStringLiteral("ein anderes Programm (etwa Kalmora) gerade darin schreibt");
}

void TestKalmoraRecords::statusMessagesExplain()
{
    QFETCH(int, status);
    QFETCH(QString, explanation);
    // RecordingFeedback keeps each info text, and exactly one is expected. It must start with the
    // status number and file name, separated by blank lines, and contain the row's explanation
    // after them.
    RecordingFeedback feedback;
    ShowBtrErrorDlg(feedback, std::int16_t(status), QStringLiteral("KL_REA_1.DAT"));
    QCOMPARE(feedback.infos.size(), 1);
    const QString text = feedback.infos[0];
    QVERIFY2(
        text.startsWith(QStringLiteral("Btrieve-Fehler: %1\n\nDatei: KL_REA_1.DAT\n\n").arg(status)), qPrintable(text));
    QVERIFY2(text.contains(explanation), qPrintable(text));
}

BELEXA_TEST_MAIN(TestKalmoraRecords)
#include "tst_kalmorarecords.moc"
