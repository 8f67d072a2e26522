#pragma once
// Line conventions shared by both DATEV export files: field joining, quoting of text fields,
// zero filling and the trimming of fixed-width source texts.
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>

// Returns text preceded by as many "0" as it is shorter than width; never cuts.
QString AddLeadingZeros(const QString &text, int width);

// A text field as written: enclosed in double quotes, an inner quote doubled (so a stray quote in
// a name cannot end the field early), every control character replaced by a blank. Semicolons stay.
QString DatevQuote(QStringView text);
// The value between the quotes of a text field, inner quotes undoubled; a bare field unchanged.
QString DatevUnquote(QStringView field);
// A bare field's value with every control character replaced by a blank.
QString DatevBare(QStringView text);

// Removes leading and trailing characters up to the blank (blanks, control characters, NUL).
QString TrimBlanksAndControls(QStringView text);
// Removes trailing characters below code 33 only.
QString TrimRightBlanksAndControls(QStringView text);

// One field of a DATEV record: its member and whether its default is "" (text) or nothing (bare).
template <typename Rec> struct DatevField {
    QString Rec::*member;
    bool text;
};

template <typename Rec, std::size_t N> void InitDatevFields(Rec &rec, const std::array<DatevField<Rec>, N> &fields)
{
    static const QString emptyText = QStringLiteral("\"\"");
    for (const DatevField<Rec> &field : fields)
        rec.*field.member = field.text ? emptyText : QString();
}

template <typename Rec, std::size_t N>
QString JoinDatevFields(const Rec &rec, const std::array<DatevField<Rec>, N> &fields)
{
    // Sized once and filled in place: the export joins hundreds of fields per invoice.
    qsizetype length = qsizetype(N) - 1;
    for (const DatevField<Rec> &field : fields)
        length += (rec.*field.member).size();
    QString line(length, Qt::Uninitialized);
    QChar *out = line.data();
    bool first = true;
    for (const DatevField<Rec> &field : fields) {
        if (!first)
            *out++ = u';';
        first = false;
        const QString &value = rec.*field.member;
        out = std::copy(value.cbegin(), value.cend(), out);
    }
    return line;
}
