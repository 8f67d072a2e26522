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

void AppendBtrDateText(QByteArray &utf8, const TBtrDate &date)
{
    if (BtrDateIsValid(date))
        Regional::appendDateText(utf8, QDate(date.year, date.month, date.day));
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
    return fromWin1252(ansi);
}

namespace {
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return std::uint8_t(c) < 0x80; });
}
} // namespace

// The OEM table leaves ASCII bytes alone, and Windows-1252 agrees with ASCII there.
void AppendAnsiAsUtf8(QByteArray &utf8, QByteArrayView ansi)
{
    if (isAscii(ansi))
        utf8.append(ansi);
    else
        utf8.append(AnsiToQString(ansi).toUtf8());
}

void AppendOemAsUtf8(QByteArray &utf8, QByteArrayView oem)
{
    if (isAscii(oem))
        utf8.append(oem);
    else
        utf8.append(AnsiToQString(OemToAnsiStr(oem)).toUtf8());
}

std::optional<QByteArray> QStringToAnsi(QStringView text)
{
    return toWin1252Exact(text);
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
