/*
 * Implements the text helpers of the DATEV line format: zero filling, quoting and unquoting of
 * text fields, blanking control characters in bare fields, and trimming bytes or characters up to
 * code 32. One template does the quoting for both UTF-16 and byte input, sizing the result exactly
 * before filling it.
 */
#include "datev/DatevFormat.h"

#include <algorithm>
#include <type_traits>

// For example, "42" with width 5 gives "00042", while "123456" comes back unchanged.
QString AddLeadingZeros(const QString &text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u'0') + text;
}

namespace {

// Quotes doubled, control characters (below 32) as blanks, the whole enclosed in quotes.
template <typename Char> QString quoteChars(const Char *begin, const Char *end)
{
    const qsizetype quotes = std::count(begin, end, Char('"'));
    // The size is exact: every character, one extra per quote and the two enclosing quotes. For
    // example, a"b needs 3 + 1 + 2 = 6 and becomes "a""b".
    QString result((end - begin) + quotes + 2, Qt::Uninitialized);
    QChar *out = result.data();
    *out++ = u'"';
    for (const Char *c = begin; c != end; ++c) {
        // Made unsigned first, so a byte above 127 becomes the Latin-1 character of that value
        // rather than a negative number.
        const char16_t code = static_cast<std::make_unsigned_t<Char>>(*c);
        if (code == u'"')
            *out++ = u'"';
        *out++ = code < 32 ? u' ' : code;
    }
    *out = u'"';
    return result;
}

} // namespace

QString DatevQuote(QStringView text)
{
    return quoteChars(text.utf16(), text.utf16() + text.size());
}

QString DatevQuoteAscii(QByteArrayView ascii)
{
    return quoteChars(ascii.data(), ascii.data() + ascii.size());
}

QString DatevUnquote(QStringView field)
{
    QString storage;
    const QStringView value = DatevUnquoteView(field, storage);
    // storage stays null when no quote was doubled; the view then points into field and is copied.
    return storage.isNull() ? value.toString() : storage;
}

QStringView DatevUnquoteView(QStringView field, QString &storage)
{
    // A field of a single quote, or one not enclosed in quotes, comes back unchanged.
    if (field.size() < 2 || !field.startsWith(u'"') || !field.endsWith(u'"'))
        return field;
    const QStringView inner = field.sliced(1, field.size() - 2);
    if (!inner.contains(u'"'))
        return inner;
    storage = inner.toString();
    storage.replace(QLatin1String("\"\""), QLatin1String("\""));
    return storage;
}

QString DatevBare(const QString &text)
{
    const auto control = [](QChar c) { return c.unicode() < 32; };
    if (std::none_of(text.cbegin(), text.cend(), control))
        return text;
    QString result = text;
    std::replace_if(result.begin(), result.end(), control, QChar(u' '));
    return result;
}

bool IsAscii(QByteArrayView bytes)
{
    // ORs all the bytes together, so the high bit survives when any byte has it. Empty input
    // counts as ASCII.
    unsigned char any = 0;
    for (const char b : bytes)
        any |= static_cast<unsigned char>(b);
    return any < 0x80;
}

QByteArrayView TrimBytes(QByteArrayView bytes, bool leading, bool trailing)
{
    // UTF-8 keeps every character below 33 in one byte of its own, and no other byte is below 33.
    const auto blank = [](char b) { return static_cast<unsigned char>(b) <= 32; };
    while (leading && !bytes.isEmpty() && blank(bytes.front()))
        bytes = bytes.sliced(1);
    while (trailing && !bytes.isEmpty() && blank(bytes.back()))
        bytes.chop(1);
    return bytes;
}

QString TrimBlanksAndControls(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin).toString();
}

QString TrimRightBlanksAndControls(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() < 33)
        --end;
    return text.left(end).toString();
}
