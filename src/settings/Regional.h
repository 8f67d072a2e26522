#pragma once
// The user's regional settings, as the program reads and writes numbers and dates.
// Everything goes through QLocale() (the system locale unless a test pinned another).
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

namespace Regional {

// While a pin lives, the conversions keep the locale of its start and skip the check for a
// changed default locale that every conversion makes otherwise: a load converts some four
// million cells with one locale. Pins nest; one thread only.
class LocalePin {
public:
    LocalePin();
    ~LocalePin();
    LocalePin(const LocalePin &) = delete;
    LocalePin &operator=(const LocalePin &) = delete;

private:
    const void *m_previous;
};

// Short date format of the locale, with a two-digit year widened to four digits (dd.MM.yyyy).
QString shortDateFormat();
QString dateToText(const QDate &date);
// dateToText's text appended as UTF-8, without a string for numeric formats.
void appendDateText(QByteArray &utf8, const QDate &date);
// Parses dates in one short date format without QLocale's general parser: the filter run
// converts one date per row. Anything but a date of that format gives an invalid date.
class DateParser {
public:
    explicit DateParser(const QString &format = shortDateFormat());
    QDate parse(QStringView text) const;
    // The same for UTF-8 text, without building a string for ASCII dates.
    QDate parse(QByteArrayView utf8) const;

private:
    template <typename Text> QDate parseNumbers(Text text) const;
    QString m_format;
    bool m_numeric = true; // false for formats with month or day names
    char m_order[3] = {'d', 'M', 'y'};
};
QDate textToDate(QStringView text);

QChar decimalSeparator();
// Fixed-point with two decimals, locale decimal separator, no group separator, leading minus.
// Values with more than 12 digits before the separator are written in exponent form.
QString fixed2(double value);
// The same with a given decimal separator, whatever the locale: for files whose format fixes it.
QString fixed2(double value, QChar decimal);
// fixed2's text appended as UTF-8, without a string on the common path.
void appendFixed2(QByteArray &utf8, double value);
// Floating-point value of a text with the locale decimal separator (no group separators).
double textToNumber(QStringView text, bool *ok);
// "-123,45" with the given decimal separator: optional minus, digits, optionally the separator and
// digits, read without a string; false for any other form (exponent, plus sign, groups, blanks).
bool parsePlainNumber(QStringView text, QChar decimal, double &value);
// Format mask "##,###,##0.00": grouped thousands, two decimals, locale separators.
QString groupedAmount(double value);

} // namespace Regional
