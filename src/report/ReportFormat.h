#pragma once
// Display formats of text objects: number patterns ("#,##0.00", "%2.2n"), date and time patterns
// in the layout format's notation ("dd.mm.yyyy", "hh:nn"), yes/no texts, hidden zeros. Separators
// follow the regional settings unless the layout names its own.
#include <QDateTime>
#include <QString>

#include "report/ReportValue.h"

namespace ReportFormat {

struct Separators {
    QChar decimal;
    QChar group;
};
Separators regionalSeparators();

// FormatFloat patterns: '0' digit, '#' optional digit, '.' decimal point, ',' grouping, sections
// "positive;negative;zero", literal text around the digits.
QString formatFloat(QStringView pattern, double value, Separators separators = regionalSeparators());
// printf-style number formats: %d, %f, %n (grouped), %m (currency), %g, %e with width and
// precision ("%2.2n").
QString formatPrintf(QStringView format, double value, Separators separators = regionalSeparators());
// Either of the two above, by the pattern's look.
QString formatNumber(QStringView pattern, double value, Separators separators = regionalSeparators());
// Date and time patterns: d dd ddd dddd ddddd, m mm mmm mmmm, yy yyyy, h hh, n nn (or m after an
// hour), s ss, zzz, am/pm, quoted literals.
QString formatDateTime(QStringView pattern, const QDateTime &value);

// A value as a date: dates as they are, texts in the short date format or ISO form.
QDateTime toDateTime(const ReportValue &value);

} // namespace ReportFormat
