#include "settings/Regional.h"

#include <QLocale>
#include <cmath>

namespace Regional {

QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString dateToText(const QDate &date)
{
    return QLocale().toString(date, shortDateFormat());
}

DateParser::DateParser(const QString &format)
    : m_format(format)
    , m_numeric(!format.contains(QLatin1String("MMM")) && !format.contains(QLatin1String("ddd")))
{
    int n = 0;
    QChar last;
    for (QChar c : format) {
        if ((c == u'd' || c == u'M' || c == u'y') && c != last && n < 3)
            m_order[n++] = char(c.unicode());
        last = c;
    }
}

QDate DateParser::parse(QStringView text) const
{
    if (!m_numeric)
        return QLocale().toDate(text.toString(), m_format);
    int values[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int field = 0;
    bool inNumber = false;
    for (QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            if (field >= 3 || ++digits[field] > 4)
                return {};
            values[field] = values[field] * 10 + (c.unicode() - '0');
            inNumber = true;
        } else {
            if (!inNumber || c.isSpace())
                return {};
            inNumber = false;
            ++field;
        }
    }
    if (!inNumber || field != 2)
        return {};
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        switch (m_order[i]) {
        case 'd': day = values[i]; break;
        case 'M': month = values[i]; break;
        default:
            if (digits[i] != 4)
                return {};
            year = values[i];
        }
    }
    return QDate(year, month, day);
}

QDate textToDate(QStringView text)
{
    return DateParser().parse(text);
}

QChar decimalSeparator()
{
    const QString sep = QLocale().decimalPoint();
    return sep.isEmpty() ? QChar(u'.') : sep.at(0);
}

QString fixed2(double value)
{
    if (std::fabs(value) >= 1e12) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value, 'E', 14);
    }
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    const QChar sep = decimalSeparator();
    if (sep != u'.')
        text.replace(u'.', sep);
    return text;
}

double textToNumber(QStringView text, bool *ok)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool converted = false;
    const double value = locale.toDouble(text.trimmed(), &converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

QString groupedAmount(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    if (std::fabs(value) < 0.005)
        value = 0.0;
    return locale.toString(value, 'f', 2);
}

} // namespace Regional
