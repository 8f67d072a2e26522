#include "source/KalmoraRecords.h"

#include "settings/Regional.h"

#include <algorithm>
#include <cstring>

namespace {

// Windows-1252 characters of the bytes 80 to 9F; the five free bytes keep their C1 code points.
constexpr char16_t Win1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

std::optional<std::uint8_t> ansiByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return std::uint8_t(c);
    const auto *end = std::end(Win1252High);
    const auto *it = std::find(std::begin(Win1252High), end, c);
    if (it == end)
        return std::nullopt;
    return std::uint8_t(0x80 + (it - std::begin(Win1252High)));
}

struct OemPair {
    std::uint8_t oem;
    std::uint8_t ansi;
};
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
    for (const OemPair &p : OemTable) {
        if (p.ansi == b)
            return p.oem;
    }
    // A byte the table converts would not come back as itself.
    for (const OemPair &p : OemTable) {
        if (p.oem == b)
            return std::nullopt;
    }
    return b;
}

} // namespace

TBtrDate MakeBtrDate(const QDate &date)
{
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
    return date.day != 0 && date.month != 0 && date.year != 0 && !BtrDateIsValid(date);
}

QString BtrDateToStr(const TBtrDate &date)
{
    if (!BtrDateIsValid(date))
        return {};
    return Regional::dateToText(QDate(date.year, date.month, date.day));
}

QByteArray OemToAnsiStr(QByteArrayView oem)
{
    QByteArray result(oem.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < oem.size(); ++i)
        result[i] = char(oemToAnsiByte(std::uint8_t(oem[i])));
    return result;
}

QString AnsiToQString(QByteArrayView ansi)
{
    QString result(ansi.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < ansi.size(); ++i) {
        const auto b = std::uint8_t(ansi[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(Win1252High[b - 0x80]) : QChar(b);
    }
    return result;
}

std::optional<QByteArray> QStringToAnsi(QStringView text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = ansiByte(text[i].unicode());
        if (!b)
            return std::nullopt;
        result[i] = char(*b);
    }
    return result;
}

std::optional<QByteArray> QStringToOem(QStringView text)
{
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
    while (length > 0 && std::uint8_t(kundeNr[length - 1]) <= ' ')
        --length;
    return kundeNr.first(std::min<qsizetype>(length, 10)).toByteArray();
}
