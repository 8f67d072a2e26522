/*
 * Turns numbers and date-times into display text by layout patterns, and reads report values as
 * dates. formatNumber sends any pattern containing '%' to formatPrintf and everything else to
 * formatFloat. formatFloat picks one of up to three ';' sections, and formatSection splits that
 * section into literal text and a digit span that fixedText renders. Both number paths render only
 * the magnitude and add a minus sign themselves, and only when a nonzero digit shows. Date
 * patterns are consumed run by run of one letter, ignoring case.
 */
#include "report/ReportFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "settings/Regional.h"

namespace ReportFormat {
namespace {
// Inserts the group separator before each position whose remaining digit count is a multiple of
// three, never before the first digit: "1234567" gets one before the 2 (six left) and one before
// the 5 (three left), giving 1.234.567.
QString groupDigits(const QString &digits, QChar group)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += group;
        out += digits[i];
    }
    return out;
}

// Fixed-point text of |value| with its separators; minimum integer digits padded with zeros.
QString fixedText(double value, int decimals, int minDecimals, bool grouped, int minIntDigits, Separators sep)
{
    // Rounding happens here at the full decimal count; optional '#' decimals are then dropped
    // while they are trailing zeros, down to minDecimals. Example: 1234.5 with two decimals, one
    // required, gives "1234.50", and the fraction "50" is shortened to "5".
    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = text.section(u'.', 0, 0);
    QString fraction = text.section(u'.', 1);
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With no required integer digit a lone zero vanishes, so "#.##" prints 0.5 as ",5" when ','
    // is the decimal separator.
    if (intPart == QLatin1String("0") && minIntDigits == 0)
        intPart.clear();
    while (intPart.size() < minIntDigits)
        intPart.prepend(u'0');
    if (grouped)
        intPart = groupDigits(intPart, sep.group);
    return fraction.isEmpty() ? intPart : intPart + sep.decimal + fraction;
}

// Either quote kind opens a quote, and only the same kind closes it; an unclosed quote keeps the
// rest of the text.
QString unquote(QStringView text)
{
    QString out;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

QString formatSection(QStringView pattern, double value, Separators sep)
{
    // The digit span runs from the first to the last of 0 # . , in the section. Example "#,##0.00
    // kg": the span is "#,##0.00", with two decimals (both required), grouping, one required
    // integer digit, and " kg" as the literal suffix.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (QStringView(u"0#.,").contains(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return unquote(pattern);
    const QStringView digits = pattern.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(u'.');
    const QStringView intPattern = point < 0 ? digits : digits.left(point);
    const QStringView fracPattern = point < 0 ? QStringView() : digits.mid(point + 1);
    const int decimals = int(fracPattern.count(u'0') + fracPattern.count(u'#'));
    const int minDecimals = int(fracPattern.count(u'0'));
    const bool grouped = intPattern.contains(u',');
    const int minIntDigits = int(intPattern.count(u'0'));
    return unquote(pattern.left(first)) + fixedText(value, decimals, minDecimals, grouped, minIntDigits, sep)
        + unquote(pattern.mid(last + 1));
}
} // namespace

Separators regionalSeparators()
{
    const QLocale locale;
    return {locale.decimalPoint().at(0), locale.groupSeparator().at(0)};
}

QString formatFloat(QStringView pattern, double value, Separators separators)
{
    const QList<QStringView> sections = pattern.split(u';');
    // The zero section is used only for an exact zero with a non-empty third section. The negative
    // section receives the value, but fixedText prints only its magnitude, so the section must
    // show the sign itself: "0.00;(0.00)" prints -5 as "(5,00)".
    if (value == 0.0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(sections[2], 0.0, separators);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], value, separators);
    QString text = formatSection(sections.value(0), value, separators);
    // A negative value that rounds to all zeros gets no sign: -0.001 with "0.00" prints 0,00, not
    // -0,00.
    const bool showsDigits = text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return value < 0 && showsDigits ? u'-' + text : text;
}

QString formatPrintf(QStringView format, double value, Separators separators)
{
    const qsizetype percent = format.indexOf(u'%');
    if (percent < 0)
        return formatFloat(format, value, separators);
    // Parses the conversion after the first '%': an optional '-' for left alignment, then width
    // digits, then '.' with precision digits. "%-8.2n" gives left-aligned, width 8, precision 2,
    // kind n. Without a kind letter, 'g' is assumed.
    qsizetype i = percent + 1;
    const bool leftAlign = i < format.size() && format[i] == u'-';
    if (leftAlign)
        ++i;
    int width = 0;
    while (i < format.size() && format[i].isDigit())
        width = width * 10 + format[i++].digitValue();
    int precision = -1;
    if (i < format.size() && format[i] == u'.') {
        precision = 0;
        ++i;
        while (i < format.size() && format[i].isDigit())
            precision = precision * 10 + format[i++].digitValue();
    }
    const QChar kind = i < format.size() ? format[i].toLower() : QChar(u'g');
    QString body;
    // Without a precision, f, n and m use two required decimals; e uses 15, and g uses 15 also for
    // precision 0.
    switch (kind.unicode()) {
    case 'd': body = fixedText(std::round(value), 0, 0, false, 1, separators); break;
    case 'f':
        body = fixedText(value, precision < 0 ? 2 : precision, precision < 0 ? 2 : precision, false, 1, separators);
        break;
    case 'n':
        body = fixedText(value, precision < 0 ? 2 : precision, precision < 0 ? 2 : precision, true, 1, separators);
        break;
    case 'm':
        body = fixedText(value, precision < 0 ? 2 : precision, precision < 0 ? 2 : precision, true, 1, separators)
            + u' ' + QLocale().currencySymbol();
        break;
    case 'e':
        body = QString::number(std::fabs(value), 'e', precision < 0 ? 15 : precision).replace(u'.', separators.decimal);
        break;
    default:
        body
            = QString::number(std::fabs(value), 'g', precision <= 0 ? 15 : precision).replace(u'.', separators.decimal);
    }
    // The sign is added before padding, so it counts toward the width. "%2.2n" with 1234.5 gives
    // 1.234,50, which is longer than the width and so stays unpadded; text before '%' and after
    // the kind letter is kept around it.
    if (value < 0 && body.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        body.prepend(u'-');
    if (body.size() < width)
        body = leftAlign ? body.leftJustified(width) : body.rightJustified(width);
    return format.left(percent).toString() + body + format.mid(i + 1).toString();
}

QString formatNumber(QStringView pattern, double value, Separators separators)
{
    return pattern.contains(u'%') ? formatPrintf(pattern, value, separators) : formatFloat(pattern, value, separators);
}

QString formatDateTime(QStringView pattern, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    const QLocale locale;
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    // Formatting always consumes a whole run of one letter, so "ddd" is one short day name, not
    // three days.
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar c = pattern[i].toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(pattern[i], i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // am/pm is matched before runs, so its 'm' is never read as a month; it gives lowercase am
        // or pm but leaves the hour in 24-hour form.
        if (pattern.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const qsizetype n = run(c);
        switch (c.unicode()) {
        case 'd':
            if (n >= 5)
                out += Regional::dateToText(date);
            else if (n == 4)
                out += locale.dayName(date.dayOfWeek());
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += QString::number(date.day()).rightJustified(int(n), u'0');
            break;
        case 'm':
            // 'm' means minutes when at most two follow an hour run with no other letter in
            // between. Separators keep that state, so "hh:mm" prints minutes while "hh:dd.mm"
            // prints a month.
            if (afterHour && n <= 2)
                out += QString::number(time.minute()).rightJustified(int(n), u'0');
            else if (n >= 4)
                out += locale.standaloneMonthName(date.month());
            else if (n == 3)
                out += locale.standaloneMonthName(date.month(), QLocale::ShortFormat);
            else
                out += QString::number(date.month()).rightJustified(int(n), u'0');
            break;
        case 'y':
            out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0') : QString::number(date.year());
            break;
        case 'h': out += QString::number(time.hour()).rightJustified(int(std::min<qsizetype>(n, 2)), u'0'); break;
        case 'n': out += QString::number(time.minute()).rightJustified(int(std::min<qsizetype>(n, 2)), u'0'); break;
        case 's': out += QString::number(time.second()).rightJustified(int(std::min<qsizetype>(n, 2)), u'0'); break;
        case 'z': out += QString::number(time.msec()).rightJustified(n >= 3 ? 3 : 1, u'0'); break;
        // The separator is whichever character sits at index 2 of the regional short date format.
        case '/': out += QStringView(Regional::shortDateFormat()).mid(2, 1); break;
        default: out += pattern.mid(i, n);
        }
        if (c == u'h')
            afterHour = true;
        else if (c.isLetter())
            afterHour = false;
        i += n;
    }
    return out;
}

QDateTime toDateTime(const ReportValue &value)
{
    switch (value.type) {
    case ReportValue::Type::DateTime: return value.dateTime;
    case ReportValue::Type::Text: {
        // A text is tried in the regional short date format first, then as an ISO date. The time
        // is 00:00, and an unreadable text gives an invalid date-time, which formatDateTime prints
        // as nothing.
        QDate date = Regional::textToDate(value.text.trimmed());
        if (!date.isValid())
            date = QDate::fromString(value.text.trimmed(), Qt::ISODate);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    case ReportValue::Type::Number:
        // A number counts whole days from the base date in the code; the fraction is floored away,
        // so 1.9 and 1.0 give the same day at midnight.
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(std::floor(value.number))), QTime(0, 0));
    case ReportValue::Type::Null: break;
    }
    return QDateTime();
}

} // namespace ReportFormat
