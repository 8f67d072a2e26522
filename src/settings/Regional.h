#pragma once
// The user's regional settings, as the program reads and writes numbers and dates.
// Everything goes through QLocale() (the system locale unless a test pinned another).
#include <QDate>
#include <QString>
#include <QStringView>

namespace Regional {

// Short date format of the locale, with a two-digit year widened to four digits (dd.MM.yyyy).
QString shortDateFormat();
QString dateToText(const QDate &date);
// Parses a date in the short date format; returns an invalid date for anything else.
// Fast path without QLocale parsing: the filter run converts one date per row.
QDate textToDate(QStringView text);

QChar decimalSeparator();
// Fixed-point with two decimals, locale decimal separator, no group separator, leading minus.
// Values with more than 12 digits before the separator are written in exponent form.
QString fixed2(double value);
// Floating-point value of a text with the locale decimal separator (no group separators).
double textToNumber(QStringView text, bool *ok);
// Format mask "##,###,##0.00": grouped thousands, two decimals, locale separators.
QString groupedAmount(double value);

} // namespace Regional
