/*
 * Converts a report expression value to a number or to display text, with regional formatting
 * supplied by Regional.
 */
#include "report/ReportValue.h"

#include <QLocale>

#include "report/ReportNode.h"
#include "settings/Regional.h"

double ReportValue::toNumber() const
{
    switch (type) {
    case Type::Number: return number;
    case Type::Text: {
        bool ok = false;
        // The regional parser runs first; ReportNode::parseNumber is the second attempt, and text
        // neither accepts becomes 0.
        const double value = Regional::textToNumber(text, &ok);
        if (ok)
            return value;
        double parsed = 0.0;
        return ReportNode::parseNumber(text, parsed) ? parsed : 0.0;
    }
    // Dates become whole days since 1899-12-30 with the time dropped, so 1899-12-31 gives 1 and an
    // invalid date gives 0.
    case Type::DateTime: return dateTime.isValid() ? double(QDate(1899, 12, 30).daysTo(dateTime.date())) : 0.0;
    case Type::Null: break;
    }
    return 0.0;
}

QString ReportValue::toText() const
{
    switch (type) {
    case Type::Number: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Up to 15 significant digits in 'g' format, so 0.5 stays "0.5" and integral values show
        // no decimals.
        return locale.toString(number, 'g', 15);
    }
    case Type::Text: return text;
    case Type::DateTime:
        // At exactly midnight only the date is shown.
        if (dateTime.time() == QTime(0, 0))
            return Regional::dateToText(dateTime.date());
        return Regional::dateToText(dateTime.date()) + u' ' + dateTime.time().toString(QStringLiteral("hh:mm:ss"));
    case Type::Null: break;
    }
    return QString();
}
