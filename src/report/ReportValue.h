#pragma once
// A value inside a report expression: nothing, a number, a text or a date and time.
#include <QDateTime>
#include <QString>

struct ReportValue {
    enum class Type { Null, Number, Text, DateTime };
    Type type = Type::Null;
    double number = 0.0;
    QString text;
    QDateTime dateTime;

    static ReportValue fromNumber(double value) { return {Type::Number, value, {}, {}}; }
    static ReportValue fromText(QString value) { return {Type::Text, 0.0, std::move(value), {}}; }
    static ReportValue fromDateTime(QDateTime value) { return {Type::DateTime, 0.0, {}, std::move(value)}; }

    bool isNull() const { return type == Type::Null; }
    // A text is read with either decimal separator; what is no number counts as 0.
    double toNumber() const;
    // As the report shows it without a display format: numbers with the regional decimal
    // separator and no group separator, dates in the short date format.
    QString toText() const;
    // Equal for group conditions: by text.
    bool operator==(const ReportValue &other) const { return toText() == other.toText(); }
};
