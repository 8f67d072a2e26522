/*
 * Converts between Kalmora's packed dates and QDate, between its OEM, Windows-1252 and UTF-8
 * texts, and builds key values from record fields. OEM and ANSI differ only in the bytes listed in
 * OemTable, looked up forward by oemToAnsiByte and backward by ansiToOemByte. QStringToOem goes
 * through Windows-1252 first and then through the reverse table. The UTF-8 appenders use a
 * 256-entry table per code page, built once on first use from those same conversions.
 */
#include "source/KalmoraRecords.h"

#include "settings/Regional.h"
#include "textfile/Win1252.h"

#include <algorithm>
#include <cstring>

namespace {

struct OemPair {
    std::uint8_t oem;
    std::uint8_t ansi;
};
// Each pair maps one OEM byte to one ANSI byte. Bytes not listed stay the same in both directions.
constexpr OemPair OemTable[] = {
    {0x81, 0xFC},
    {0x84, 0xE4},
    {0x8E, 0xC4},
    {0x94, 0xF6},
    {0x99, 0xD6},
    {0x9A, 0xDC},
    {0xE1, 0xDF},
    {0xFC, 0xB3},
    {0xFD, 0xB2},
};

std::uint8_t oemToAnsiByte(std::uint8_t b)
{
    for (const OemPair &p : OemTable) {
        if (p.oem == b)
            return p.ansi;
    }
    return b;
}

// The OEM byte whose conversion yields the ANSI byte b, or nullopt when none does.
std::optional<std::uint8_t> ansiToOemByte(std::uint8_t b)
{
    // A byte that appears as an ANSI entry maps back to its OEM partner. For example, 0xFC gives
    // 0x81, which OemToAnsiStr turns back into 0xFC.
    for (const OemPair &p : OemTable) {
        if (p.ansi == b)
            return p.oem;
    }
    // A byte the table converts would not come back as itself.
    for (const OemPair &p : OemTable) {
        if (p.oem == b)
            return std::nullopt;
    }
    // The byte is not in the table at all, so it is its own OEM form.
    return b;
}

} // namespace

TBtrDate MakeBtrDate(const QDate &date)
{
    // An invalid QDate becomes all zero, the stored form of no date.
    if (!date.isValid())
        return {0, 0, 0};
    return {std::uint8_t(date.day()), std::uint8_t(date.month()), std::uint16_t(date.year())};
}

bool BtrDateIsValid(const TBtrDate &date)
{
    return date.day != 0 && date.month != 0 && date.year != 0 && QDate::isValid(date.year, date.month, date.day);
}

bool BtrDateIsImpossible(const TBtrDate &date)
{
    // A date with any zero part is neither valid nor impossible; callers tell it apart with
    // BtrDateIsZero.
    return date.day != 0 && date.month != 0 && date.year != 0 && !BtrDateIsValid(date);
}

QString BtrDateToStr(const TBtrDate &date)
{
    if (!BtrDateIsValid(date))
        return {};
    return Regional::dateToText(QDate(date.year, date.month, date.day));
}

void AppendBtrDateText(QByteArray &utf8, const TBtrDate &date)
{
    if (BtrDateIsValid(date))
        Regional::appendDateText(utf8, QDate(date.year, date.month, date.day));
}

QByteArray OemToAnsiStr(QByteArrayView oem)
{
    // One output byte per input byte, so offsets stay the same across the conversion.
    QByteArray result(oem.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < oem.size(); ++i)
        result[i] = char(oemToAnsiByte(std::uint8_t(oem[i])));
    return result;
}

QString AnsiToQString(QByteArrayView ansi)
{
    return fromWin1252(ansi);
}

namespace {

// The UTF-8 form of every byte of a single-byte code page, made once from the conversions
// themselves, so a text converts byte by byte without a string in between.
struct Utf8Form {
    // Three bytes suffice because every character of these code pages lies in the Basic
    // Multilingual Plane, encoding to one to three UTF-8 bytes.
    char bytes[3];
    std::uint8_t length;
};
using Utf8Table = std::array<Utf8Form, 256>;

// Each byte's entry comes from the real conversion chain, convert and then Windows-1252 decoding,
// so the table cannot drift from AnsiToQString or OemToAnsiStr.
template <typename Convert> Utf8Table makeUtf8Table(Convert convert)
{
    Utf8Table table {};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QByteArray utf8 = AnsiToQString(convert(QByteArrayView(&byte, 1))).toUtf8();
        Q_ASSERT(utf8.size() >= 1 && utf8.size() <= 3);
        std::memcpy(table[std::size_t(b)].bytes, utf8.constData(), std::size_t(utf8.size()));
        table[std::size_t(b)].length = std::uint8_t(utf8.size());
    }
    return table;
}

const Utf8Table &ansiUtf8()
{
    static const Utf8Table table = makeUtf8Table([](QByteArrayView b) { return b.toByteArray(); });
    return table;
}

const Utf8Table &oemUtf8()
{
    // A function-local static, built once on the first call.
    static const Utf8Table table = makeUtf8Table([](QByteArrayView b) { return OemToAnsiStr(b); });
    return table;
}

void appendThrough(const Utf8Table &table, QByteArray &utf8, QByteArrayView bytes)
{
    const qsizetype start = utf8.size();
    // Grows the buffer to the worst case of 3 bytes per input byte. Each step copies all 3 table
    // bytes but advances only by the entry's length, and the final resize cuts off the unused
    // tail. For example, 2 input bytes of 1 and 2 UTF-8 bytes reserve 6 bytes and keep 3.
    utf8.resize(start + 3 * bytes.size());
    char *out = utf8.data() + start;
    for (const char c : bytes) {
        const Utf8Form &form = table[std::uint8_t(c)];
        std::memcpy(out, form.bytes, 3);
        out += form.length;
    }
    utf8.resize(out - utf8.constData());
}

} // namespace

void AppendAnsiAsUtf8(QByteArray &utf8, QByteArrayView ansi)
{
    appendThrough(ansiUtf8(), utf8, ansi);
}

void AppendOemAsUtf8(QByteArray &utf8, QByteArrayView oem)
{
    appendThrough(oemUtf8(), utf8, oem);
}

std::optional<QByteArray> QStringToAnsi(QStringView text)
{
    return toWin1252Exact(text);
}

std::optional<QByteArray> QStringToOem(QStringView text)
{
    // Fails when a character has no Windows-1252 byte, or when its byte could not come back
    // unchanged through OemToAnsiStr.
    auto ansi = QStringToAnsi(text);
    if (!ansi)
        return std::nullopt;
    for (char &c : *ansi) {
        const auto b = ansiToOemByte(std::uint8_t(c));
        if (!b)
            return std::nullopt;
        c = char(*b);
    }
    return ansi;
}

namespace {
// Copies the text up to its first zero byte, at most N bytes, and leaves the rest zero. For
// example, "R1\0xy" with N = 10 gives 'R', '1' and eight zero bytes.
template <std::size_t N> std::array<std::uint8_t, N> zeroTerminatedKey(QByteArrayView text)
{
    std::array<std::uint8_t, N> key {};
    const qsizetype zero = text.indexOf('\0');
    const qsizetype length = std::min<qsizetype>(zero < 0 ? text.size() : zero, qsizetype(N));
    std::copy_n(text.data(), length, key.data());
    return key;
}
} // namespace

TJouKey MakeJouKey(QByteArrayView invoiceNumber)
{
    return zeroTerminatedKey<10>(invoiceNumber);
}

TFktKey MakeFktKey(QByteArrayView projekt)
{
    return zeroTerminatedKey<11>(projekt);
}

TAdrKey MakeAdrKey(char type, QByteArrayView account)
{
    // 13 bytes: byte 0 is the type, byte 1 the length, bytes 2 to 11 the account number, and byte
    // 12 stays zero.
    TAdrKey key {};
    const qsizetype length = std::min<qsizetype>(account.size(), 10);
    key[0] = std::uint8_t(type);
    key[1] = std::uint8_t(length);
    std::copy_n(account.data(), length, key.data() + 2);
    return key;
}

QByteArray AdrAccountFromKundeNr(QByteArrayView kundeNr)
{
    qsizetype length = kundeNr.size();
    // Strips every trailing byte up to and including the blank, so blanks, zero bytes and control
    // characters go. For example, "K123" followed by 11 blanks gives "K123".
    while (length > 0 && std::uint8_t(kundeNr[length - 1]) <= ' ')
        --length;
    return kundeNr.first(std::min<qsizetype>(length, 10)).toByteArray();
}
