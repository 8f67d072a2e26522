/*
 * Converts dates and amounts between values and the current locale's text, both as QString and
 * appended to UTF-8 byte arrays. The locale data the conversions need is built into a per-thread
 * LocaleCache and rebuilt only when the default locale changes; a LocalePin fixes the cache for
 * its lifetime. Each conversion first tries a fast path for plain ASCII numbers and numeric date
 * formats, and otherwise falls back to QLocale or QString::number.
 */
#include "settings/Regional.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Regional {

namespace {

QString shortDateFormatOf(const QLocale &locale)
{
    // Widens a two-digit year, so "dd.MM.yy" becomes "dd.MM.yyyy"; the fast paths then need
    // exactly four year digits.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// A short date format of day, month and four-digit year numbers between separators, which
// dateToText writes directly instead of through the locale's general formatter.
struct NumericDateFormat {
    struct Part {
        char field = 0; // 'd', 'M', 'y' or 0 for a separator
        int width = 0; // 1 or 2 for day and month
        QChar separator;
    };
    bool usable = false;
    std::vector<Part> parts;
};

NumericDateFormat numericDateFormat(const QString &format, const QLocale &locale)
{
    NumericDateFormat result;
    // Digits other than ASCII make the fast path unusable; usable stays false on every early
    // return.
    if (locale.zeroDigit() != QLatin1String("0"))
        return result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        // For "dd.MM.yyyy" this gives d width 2, '.', M width 2, '.', y width 4. A run of three or
        // more d or M (day or month names) or a year not of four y makes the format unusable.
        if (c == u'd' || c == u'M') {
            if (run > 2)
                return result;
            result.parts.push_back({char(c.unicode()), int(run), {}});
        } else if (c == u'y') {
            if (run != 4)
                return result;
            result.parts.push_back({'y', 4, {}});
        } else if (c.isLetter() || c == u'\'' || c.isDigit()) {
            return result;
        } else {
            // Each separator character becomes a part of its own.
            for (qsizetype k = 0; k < run; ++k)
                result.parts.push_back({0, 0, c});
        }
        i += run;
    }
    result.usable = true;
    return result;
}

// What the conversions need of the current locale, made again only when the locale changes:
// building a QLocale, its formats and number options for every cell costs more than the
// conversion itself.
struct LocaleCache {
    explicit LocaleCache(const QLocale &current)
        : locale(current)
        , numberLocale(current)
        , dateFormat(shortDateFormatOf(current))
        , numericDate(numericDateFormat(dateFormat, current))
        , dateParser(dateFormat)
    {
        // With RejectGroupSeparator, text such as "1.234,56" in a German locale fails to convert
        // instead of being read with a thousands separator.
        numberLocale.setNumberOptions(QLocale::RejectGroupSeparator);
        const QString sep = current.decimalPoint();
        // An empty decimal point falls back to '.'; plainNumbers also requires it to be exactly
        // one character.
        decimal = sep.isEmpty() ? QChar(u'.') : sep.at(0);
        plainNumbers = current.zeroDigit() == QLatin1String("0") && current.negativeSign() == QLatin1String("-")
            && sep.size() == 1;
    }
    QLocale locale;
    QLocale numberLocale;
    QString dateFormat;
    NumericDateFormat numericDate;
    DateParser dateParser;
    QChar decimal;
    bool plainNumbers = false; // ASCII digits and minus: the fast number path applies
};

// Set only by LocalePin; while set, localeCache returns it without checking the locale.
thread_local const LocaleCache *pinnedCache = nullptr;

const LocaleCache &localeCache()
{
    if (pinnedCache != nullptr)
        return *pinnedCache;
    thread_local std::unique_ptr<LocaleCache> cache;
    const QLocale current;
    // The default QLocale is compared on each call, so a changed locale rebuilds the cache at the
    // next conversion.
    if (!cache || cache->locale != current)
        cache = std::make_unique<LocaleCache>(current);
    return *cache;
}

char16_t codeUnit(QChar c)
{
    return c.unicode();
}

char16_t codeUnit(char c)
{
    // Through uchar, so a byte of 0x80 or above does not become a negative value.
    return char16_t(uchar(c));
}

// Decimal digits of a non-negative value, left-padded with '0' to width, through put(char).
template <typename Put> void appendDigits(int value, int width, Put put)
{
    // Eight places cover every value written here: a day, a month or a year of at most 9999.
    char digits[8];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    // For 7 with width 2 this writes "07"; a value wider than width is written in full.
    for (int k = n; k < width; ++k)
        put('0');
    while (n > 0)
        put(digits[--n]);
}

void appendNumber(QString &text, int value, int width)
{
    appendDigits(value, width, [&text](char c) { text.append(QLatin1Char(c)); });
}

void appendNumber(QByteArray &utf8, int value, int width)
{
    appendDigits(value, width, [&utf8](char c) { utf8.append(c); });
}

void appendChar(QByteArray &utf8, QChar c)
{
    // ASCII as one byte, anything else as its UTF-8 sequence.
    if (c.unicode() < 0x80)
        utf8.append(char(c.unicode()));
    else
        utf8.append(QString(c).toUtf8());
}

// The two-decimal text through to_chars, in buffer; false where only QString::number gives
// the right text (exponent range, not finite, an exact tie).
bool plainFixed2(double value, char (&buffer)[32], qsizetype &length)
{
    // Infinity meets the first test as well; NaN fails that comparison and is caught by isfinite.
    if (std::fabs(value) >= 1e12 || !std::isfinite(value))
        return false;
    // to_chars rounds the exact binary value as QString::number does, without its allocations,
    // except an exact tie (x.125): QString::number rounds it away from zero, to_chars to even.
    const double scaled = value * 200;
    // value * 200 is exact (the fma residue is zero), integral and odd only when value is an odd
    // multiple of 0.005 held exactly, such as 2.125 giving 425; such ties go to QString::number.
    if (std::fma(value, 200, -scaled) == 0 && scaled == std::trunc(scaled) && std::fmod(scaled, 2) != 0)
        return false;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    length = result.ptr - buffer;
    // A negative value that rounds to zero, such as -0.001, gives "-0.00"; the minus is dropped,
    // leaving "0.00".
    if (QByteArrayView(buffer, length) == QByteArrayView("-0.00")) {
        std::memmove(buffer, buffer + 1, 4);
        length = 4;
    }
    return true;
}

} // namespace

bool parsePlainNumber(QStringView text, QChar decimal, double &value)
{
    char buffer[40];
    // Each accepted character takes one byte, so text shorter than the buffer always fits.
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buffer))
        return false;
    // Accepts an optional minus, at least one digit, and optionally the decimal separator followed
    // by at least one digit, nothing else. With decimal ',' the text "-12,50" becomes "-12.50" for
    // from_chars; "12,", ",5", "+1", "1e5" and "1.234,5" are rejected.
    qsizetype i = 0;
    int length = 0;
    if (text.at(0) == u'-')
        buffer[length++] = text.at(i++).toLatin1();
    int integerDigits = 0;
    for (; i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; ++i, ++integerDigits)
        buffer[length++] = char(text.at(i).unicode());
    if (integerDigits == 0)
        return false;
    if (i < text.size()) {
        if (text.at(i) != decimal)
            return false;
        buffer[length++] = '.';
        ++i;
        int fractionDigits = 0;
        for (; i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; ++i, ++fractionDigits)
            buffer[length++] = char(text.at(i).unicode());
        if (fractionDigits == 0 || i < text.size())
            return false;
    }
    const auto result = std::from_chars(buffer, buffer + length, value);
    // from_chars must consume the whole buffer; a value outside double's range fails with its
    // error code.
    return result.ec == std::errc() && result.ptr == buffer + length;
}

// The cache is replaced only by localeCache() while nothing is pinned, so the pinned one lives.
LocalePin::LocalePin()
    : m_previous(pinnedCache)
{
    // If a pin is already active, localeCache returns it, so a nested pin keeps the outer cache.
    pinnedCache = &localeCache();
}

LocalePin::~LocalePin()
{
    // Restores the pin active before this one, so pins must end in reverse order of creation.
    pinnedCache = static_cast<const LocaleCache *>(m_previous);
}

QString shortDateFormat()
{
    return localeCache().dateFormat;
}

void appendDateText(QByteArray &utf8, const QDate &date)
{
    const LocaleCache &cache = localeCache();
    // The fast path writes exactly four year digits, so years outside 1000 to 9999, invalid dates
    // and unusable formats go through dateToText.
    if (!cache.numericDate.usable || !date.isValid() || date.year() < 1000 || date.year() > 9999) {
        utf8.append(dateToText(date).toUtf8());
        return;
    }
    for (const NumericDateFormat::Part &part : cache.numericDate.parts) {
        switch (part.field) {
        case 'd': appendNumber(utf8, date.day(), part.width); break;
        case 'M': appendNumber(utf8, date.month(), part.width); break;
        case 'y': appendNumber(utf8, date.year(), 4); break;
        default: appendChar(utf8, part.separator);
        }
    }
}

QString dateToText(const QDate &date)
{
    const LocaleCache &cache = localeCache();
    if (!cache.numericDate.usable || !date.isValid() || date.year() < 1000 || date.year() > 9999)
        return cache.locale.toString(date, cache.dateFormat);
    QString text;
    text.reserve(10);
    for (const NumericDateFormat::Part &part : cache.numericDate.parts) {
        switch (part.field) {
        case 'd': appendNumber(text, date.day(), part.width); break;
        case 'M': appendNumber(text, date.month(), part.width); break;
        case 'y': appendNumber(text, date.year(), 4); break;
        default: text.append(part.separator);
        }
    }
    return text;
}

DateParser::DateParser(const QString &format)
    : m_format(format)
    , m_numeric(!format.contains(QLatin1String("MMM")) && !format.contains(QLatin1String("ddd")))
{
    int n = 0;
    QChar last;
    for (QChar c : format) {
        // m_order takes the first letter of each run, so "dd.MM.yyyy" gives d, M, y; at most three
        // are recorded.
        if ((c == u'd' || c == u'M' || c == u'y') && c != last && n < 3)
            m_order[n++] = char(c.unicode());
        last = c;
    }
}

QDate DateParser::parse(QStringView text) const
{
    if (!m_numeric)
        return QLocale().toDate(text.toString(), m_format);
    return parseNumbers(text);
}

QDate DateParser::parse(QByteArrayView utf8) const
{
    // Only ASCII is read byte by byte; any other character goes the way of the text.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    // Non-numeric formats and non-ASCII bytes go through the QString overload.
    if (!m_numeric || !ascii)
        return parse(QString::fromUtf8(utf8));
    return parseNumbers(utf8);
}

template <typename Text> QDate DateParser::parseNumbers(Text text) const
{
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int field = 0;
    bool inNumber = false;
    // Expects exactly three runs of at most four digits, each pair split by one character that is
    // neither digit nor space; the separator is not compared with the format, so "01/02/2024"
    // passes for "dd.MM.yyyy".
    for (const auto c : text) {
        const char16_t unit = codeUnit(c);
        if (unit >= '0' && unit <= '9') {
            if (field >= 3 || ++digits[field] > 4)
                return {};
            values[field] = values[field] * 10 + (unit - '0');
            inNumber = true;
        } else {
            // A separator at the start, two separators in a row, or any whitespace rejects the
            // text.
            if (!inNumber || QChar(unit).isSpace())
                return {};
            inNumber = false;
            ++field;
        }
    }
    // Text ending in a separator, or with fewer than three numbers, fails here.
    if (!inNumber || field != 2)
        return {};
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        switch (m_order[i]) {
        case 'd': day = values[i]; break;
        case 'M': month = values[i]; break;
        default:
            // Every field that is not d or M is the year and needs four digits, so "01.02.24"
            // gives an invalid date.
            if (digits[i] != 4)
                return {};
            year = values[i];
        }
    }
    // QDate gives an invalid date for impossible values such as 31.02.2024; with d, M, y order
    // "1.2.2024" gives 1 February 2024.
    return QDate(year, month, day);
}

QDate textToDate(QStringView text)
{
    return localeCache().dateParser.parse(text);
}

QChar decimalSeparator()
{
    return localeCache().decimal;
}

QString fixed2(double value)
{
    return fixed2(value, decimalSeparator());
}

QString fixed2(double value, QChar decimal)
{
    char buffer[32];
    qsizetype length = 0;
    QString text;
    if (plainFixed2(value, buffer, length)) {
        text = QLatin1StringView(buffer, length);
    } else if (std::fabs(value) >= 1e12) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        text = locale.toString(value, 'E', 14);
        const QChar own = locale.decimalPoint().at(0);
        if (own != decimal)
            text.replace(own, decimal);
        return text;
    } else {
        // Ties and NaN come here; "-0.00" is turned into "0.00" as in plainFixed2.
        text = QString::number(value, 'f', 2);
        if (text == QLatin1String("-0.00"))
            text = QStringLiteral("0.00");
    }
    // Both routes above produce '.', which becomes the requested separator.
    if (decimal != u'.')
        text.replace(u'.', decimal);
    return text;
}

void appendFixed2(QByteArray &utf8, double value)
{
    char buffer[32];
    qsizetype length = 0;
    // Values the plain route refuses go through fixed2 and are then converted to UTF-8.
    if (!plainFixed2(value, buffer, length)) {
        utf8.append(fixed2(value).toUtf8());
        return;
    }
    const QChar sep = decimalSeparator();
    // An ASCII separator replaces '.' in the buffer in place; any other is written as its UTF-8
    // bytes.
    if (sep.unicode() < 0x80) {
        std::replace(buffer, buffer + length, '.', char(sep.unicode()));
        utf8.append(buffer, length);
        return;
    }
    for (qsizetype i = 0; i < length; ++i) {
        if (buffer[i] == '.')
            appendChar(utf8, sep);
        else
            utf8.append(buffer[i]);
    }
}

double textToNumber(QStringView text, bool *ok)
{
    const LocaleCache &cache = localeCache();
    double plain = 0.0;
    // The fast path runs only for locales with ASCII digits, '-' and a one-character separator;
    // text it rejects still gets the locale's parse.
    if (cache.plainNumbers && parsePlainNumber(text.trimmed(), cache.decimal, plain)) {
        if (ok)
            *ok = true;
        return plain;
    }
    bool converted = false;
    const double value = cache.numberLocale.toDouble(text.trimmed(), &converted);
    if (ok)
        *ok = converted;
    // Text that fails to convert gives 0.0; ok may be null.
    return converted ? value : 0.0;
}

QString groupedAmount(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    // Amounts under half a cent are formatted from 0.0, so their sign cannot show; -0.004 is
    // formatted like zero.
    if (std::fabs(value) < 0.005)
        value = 0.0;
    // Unlike fixed2, this keeps the locale's group separators, for example 1234.5 as 1.234,50 in a
    // German locale.
    return locale.toString(value, 'f', 2);
}

} // namespace Regional
