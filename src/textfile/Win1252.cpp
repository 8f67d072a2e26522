#include "textfile/Win1252.h"

#include <array>
#include <optional>

namespace {

// Characters of the bytes 0x80 to 0x9F; the free bytes keep their C1 control code point,
// as the platform's own conversion does, so they survive a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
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

std::optional<char> exactByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

char encodeOne(char16_t c)
{
    return exactByte(c).value_or('?');
}

} // namespace

QByteArray toWin1252(QStringView text)
{
    QByteArray out;
    appendWin1252(out, text);
    return out;
}

namespace {

// Plain ASCII, most of every line the program writes, goes in blocks of fixed size: the compiler
// turns both loops into a few vector instructions.
constexpr qsizetype AsciiBlock = 16;

bool isAsciiBlock(const char16_t *src)
{
    char16_t any = 0;
    for (qsizetype i = 0; i < AsciiBlock; ++i)
        any |= src[i];
    return any < 0x80;
}

void narrowBlock(const char16_t *src, char *dst)
{
    for (qsizetype i = 0; i < AsciiBlock; ++i)
        dst[i] = char(src[i]);
}

} // namespace

void appendWin1252(QByteArray &out, QStringView text)
{
    // One byte per character at most: the room is made once and cut to what was written.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    while (src != end) {
        if (end - src >= AsciiBlock && isAsciiBlock(src)) {
            narrowBlock(src, dst);
            src += AsciiBlock;
            dst += AsciiBlock;
            continue;
        }
        const char16_t c = *src++;
        if (c < 0x80) {
            *dst++ = char(c);
        } else if (QChar::isHighSurrogate(c) && src != end && QChar::isLowSurrogate(*src)) {
            ++src;
            *dst++ = '?';
        } else {
            *dst++ = encodeOne(c);
        }
    }
    out.truncate(dst - out.constData());
}

std::optional<QByteArray> toWin1252Exact(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<char> b = exactByte(text[i].unicode());
        if (!b)
            return std::nullopt;
        out[i] = *b;
    }
    return out;
}

QString fromWin1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *dst++ = (u >= 0x80 && u < 0xA0) ? QChar(kHighControls[u - 0x80]) : QChar(u);
    }
    return out;
}
