#include "datev/DatevFormat.h"

QString AddLeadingZeros(const QString &text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u'0') + text;
}

QString DatevQuote(QStringView text)
{
    QString result;
    result.reserve(text.size() + 2);
    result.append(u'"');
    for (QChar c : text) {
        if (c == u'"')
            result.append(u'"');
        result.append(c.unicode() < 32 ? QChar(u' ') : c);
    }
    result.append(u'"');
    return result;
}

QString DatevUnquote(QStringView field)
{
    if (field.size() < 2 || !field.startsWith(u'"') || !field.endsWith(u'"'))
        return field.toString();
    QString value = field.mid(1, field.size() - 2).toString();
    value.replace(QLatin1String("\"\""), QLatin1String("\""));
    return value;
}

QString DatevBare(QStringView text)
{
    QString result = text.toString();
    for (QChar &c : result) {
        if (c.unicode() < 32)
            c = u' ';
    }
    return result;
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
