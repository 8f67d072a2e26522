#pragma once
// Kalmora's record layouts as they lie in the data files (little-endian, no padding), the packed
// date, the OEM conversion and the key values the program builds for its lookups.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#pragma pack(push, 1)

// Byte 0 day, byte 1 month, bytes 2-3 year; all zero means no date.
struct TBtrDate {
    std::uint8_t day;
    std::uint8_t month;
    std::uint16_t year;
};

// One byte, 0 false and any other value true. Kept as a byte: the files may hold any value.
using TBtrBool = std::uint8_t;

// Byte 0 the length (0 to N), the characters follow; bytes beyond the length are ignored.
template <int N> struct TCountedText {
    std::uint8_t length;
    char text[N];
};

struct TReaRecord {
    std::int32_t IDJahrEingang;
    std::int32_t IDJahrAusgang;
    std::int32_t Int0;
    char EA_KZ;
    TBtrDate RechDatum;
    char RechnungNr[15];
    char ProjektNr[15];
    TBtrDate ZahlDatum;
    TBtrDate SkontoDatum;
    double SkontoProzent;
    double SkontoWert;
    char KundeNr[15];
    char KundeName[40]; // OEM
    double Netto;
    TBtrBool SteuerOderNetto;
    double SteuerWert;
    double SteuerProzent;
    double Brutto;
    TBtrBool Import_KZ;
    TBtrBool Bool1;
    TBtrBool Bool2;
    TBtrBool Bool3;
    TBtrBool OP_KZ;
    TBtrBool Bool5;
    std::int32_t Sachkonto;
    char KundeKey[30]; // OEM
    std::int8_t Datev_KZ;
    double SteuerWertNF;
    std::int32_t SachkontoNF;
    double Gesamt;
};

// Journal. LfdNr and RechnungNr are this program's own definition of bytes 0-13 (key 0 and
// key 3 of the journal file); Kalmora's reader uses only Projekt, Herkunft and RechArt.
struct TJouRecord {
    std::int32_t LfdNr;
    char RechnungNr[10]; // blank-padded like the invoice's number, so the loader's key meets it
    char Projekt[31]; // ends at the first zero byte
    std::uint8_t Frei45[297];
    char Herkunft;
    std::uint8_t Frei343[55];
    char RechArt;
    std::uint8_t Frei399[84];
};

// Document. Bytes 0-54 are this program's definition of the keys 0 to 4 and 6.
struct TFktRecord {
    std::int32_t LfdNr;
    char Projekt[11]; // zero-padded, key 6
    TBtrDate Datum;
    char KundeNr[15];
    char RechnungNr[15];
    char DokArt;
    std::uint8_t Frei50[247];
    TCountedText<50> Betreff[5]; // OEM, line i at 246 + 51 * i
    std::uint8_t Frei552[1466];
};

// Address. All texts are counted and OEM. Branche holds up to 30 characters, like its
// neighbours; the account type of key 0 lies directly behind it at offset 208.
struct TAdrRecord {
    TCountedText<10> Konto;
    TCountedText<30> Key;
    TCountedText<41> Bezeichn;
    TCountedText<30> Strasse;
    TCountedText<30> Ort;
    TCountedText<30> Anrede;
    TCountedText<30> Branche;
    char Typ;
    std::uint8_t Frei209[1233];
};

#pragma pack(pop)

static_assert(sizeof(TBtrDate) == 4);
static_assert(sizeof(TReaRecord) == 220);
static_assert(offsetof(TReaRecord, IDJahrAusgang) == 4);
static_assert(offsetof(TReaRecord, Int0) == 8);
static_assert(offsetof(TReaRecord, EA_KZ) == 12);
static_assert(offsetof(TReaRecord, RechDatum) == 13);
static_assert(offsetof(TReaRecord, RechnungNr) == 17);
static_assert(offsetof(TReaRecord, ProjektNr) == 32);
static_assert(offsetof(TReaRecord, ZahlDatum) == 47);
static_assert(offsetof(TReaRecord, SkontoDatum) == 51);
static_assert(offsetof(TReaRecord, SkontoProzent) == 55);
static_assert(offsetof(TReaRecord, SkontoWert) == 63);
static_assert(offsetof(TReaRecord, KundeNr) == 71);
static_assert(offsetof(TReaRecord, KundeName) == 86);
static_assert(offsetof(TReaRecord, Netto) == 126);
static_assert(offsetof(TReaRecord, SteuerOderNetto) == 134);
static_assert(offsetof(TReaRecord, SteuerWert) == 135);
static_assert(offsetof(TReaRecord, SteuerProzent) == 143);
static_assert(offsetof(TReaRecord, Brutto) == 151);
static_assert(offsetof(TReaRecord, Import_KZ) == 159);
static_assert(offsetof(TReaRecord, Bool5) == 164);
static_assert(offsetof(TReaRecord, Sachkonto) == 165);
static_assert(offsetof(TReaRecord, KundeKey) == 169);
static_assert(offsetof(TReaRecord, Datev_KZ) == 199);
static_assert(offsetof(TReaRecord, SteuerWertNF) == 200);
static_assert(offsetof(TReaRecord, SachkontoNF) == 208);
static_assert(offsetof(TReaRecord, Gesamt) == 212);
static_assert(sizeof(TJouRecord) == 483);
static_assert(offsetof(TJouRecord, Projekt) == 14);
static_assert(offsetof(TJouRecord, Herkunft) == 342);
static_assert(offsetof(TJouRecord, RechArt) == 398);
static_assert(sizeof(TFktRecord) == 2018);
static_assert(offsetof(TFktRecord, Betreff) == 297);
static_assert(sizeof(TCountedText<50>) == 51);
static_assert(sizeof(TAdrRecord) == 1442);
static_assert(offsetof(TAdrRecord, Key) == 11);
static_assert(offsetof(TAdrRecord, Bezeichn) == 42);
static_assert(offsetof(TAdrRecord, Strasse) == 84);
static_assert(offsetof(TAdrRecord, Ort) == 115);
static_assert(offsetof(TAdrRecord, Anrede) == 146);
static_assert(offsetof(TAdrRecord, Branche) == 177);
static_assert(offsetof(TAdrRecord, Typ) == 208);

// --- Packed dates ---------------------------------------------------------------------------

TBtrDate MakeBtrDate(const QDate &date);
// True when day, month and year are all non-zero and form a calendar date.
bool BtrDateIsValid(const TBtrDate &date);
// True when day, month and year are all non-zero but form no calendar date (month 13, 31 April).
bool BtrDateIsImpossible(const TBtrDate &date);
// All three parts zero: no date entered.
inline bool BtrDateIsZero(const TBtrDate &date)
{
    return date.day == 0 && date.month == 0 && date.year == 0;
}
// The date in the short date format; the empty text when a part is zero or the date impossible.
QString BtrDateToStr(const TBtrDate &date);
// BtrDateToStr's text appended as UTF-8.
void AppendBtrDateText(QByteArray &utf8, const TBtrDate &date);

// --- Texts ----------------------------------------------------------------------------------

// Kalmora's OEM bytes to ANSI through the fixed table; every other byte stays.
QByteArray OemToAnsiStr(QByteArrayView oem);
// ANSI (Windows-1252) bytes as text; the five bytes the code page leaves free map to U+0081 etc.
QString AnsiToQString(QByteArrayView ansi);
// Text as Windows-1252 bytes; nullopt when a character has no byte there.
std::optional<QByteArray> QStringToAnsi(QStringView text);
// AnsiToQString(ansi) and AnsiToQString(OemToAnsiStr(oem)) appended as UTF-8, byte by byte
// through a table of each byte's UTF-8 form.
void AppendAnsiAsUtf8(QByteArray &utf8, QByteArrayView ansi);
void AppendOemAsUtf8(QByteArray &utf8, QByteArrayView oem);
// Text as OEM bytes through the reverse of the fixed table, so OemToAnsiStr gives the ANSI form
// back; nullopt when a character cannot survive that round trip.
std::optional<QByteArray> QStringToOem(QStringView text);

// All n bytes of a fixed text, blanks and zero bytes included.
template <std::size_t N> QByteArray FixedText(const char (&field)[N])
{
    return QByteArray(field, qsizetype(N));
}
// The characters of a counted text; a length byte beyond the capacity is taken as the capacity.
template <int N> QByteArray CountedText(const TCountedText<N> &field)
{
    return QByteArray(field.text, qMin<qsizetype>(field.length, N));
}

// --- Key values -----------------------------------------------------------------------------

using TJouKey = std::array<std::uint8_t, 10>;
using TFktKey = std::array<std::uint8_t, 11>;
using TAdrKey = std::array<std::uint8_t, 13>;

// Journal key 3: the invoice number up to its first zero byte, at most 10 bytes, rest zero.
TJouKey MakeJouKey(QByteArrayView invoiceNumber);
// Document key 6: the journal's project reference up to its first zero byte, at most 11 bytes.
TFktKey MakeFktKey(QByteArrayView projekt);
// Address key 0: the account type, the account number as counted text 10 (cut to 10), a zero.
TAdrKey MakeAdrKey(char type, QByteArrayView account);
// The account number of an invoice's KundeNr: trailing blanks and control characters removed,
// the first 10 bytes.
QByteArray AdrAccountFromKundeNr(QByteArrayView kundeNr);
