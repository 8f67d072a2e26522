#pragma once
// Line conventions shared by both DATEV export files: field joining, quoting of text fields,
// zero filling and the trimming of fixed-width source texts.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>

// Returns text preceded by as many "0" as it is shorter than width; never cuts.
QString AddLeadingZeros(const QString &text, int width);

// A text field as written: enclosed in double quotes, an inner quote doubled (so a stray quote in
// a name cannot end the field early), every control character replaced by a blank. Semicolons stay.
QString DatevQuote(QStringView text);
// The same for plain ASCII bytes (see IsAscii), such as most cells of the invoice table: no
// string has to be made from them first.
QString DatevQuoteAscii(QByteArrayView ascii);
// The value between the quotes of a text field, inner quotes undoubled; a bare field unchanged.
QString DatevUnquote(QStringView field);
// The same without a copy where no quote is doubled; storage holds the value otherwise.
QStringView DatevUnquoteView(QStringView field, QString &storage);
// A bare field's value with every control character replaced by a blank; shares text that has none.
QString DatevBare(const QString &text);

// No byte above 127: the bytes are their own characters in UTF-8, Latin-1 and Windows-1252.
bool IsAscii(QByteArrayView bytes);
// Removes leading and/or trailing bytes below 33, as the text functions below do on characters.
QByteArrayView TrimBytes(QByteArrayView bytes, bool leading, bool trailing);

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

// The default record of a type and its joined line, made once. An exported record keeps the
// default in all but a few of its hundreds of fields, so its line is the default line with the
// changed fields spliced in.
template <typename Rec, std::size_t N> class DatevLayout {
public:
    explicit DatevLayout(const std::array<DatevField<Rec>, N> &fields)
        : m_fields(fields)
    {
        InitDatevFields(m_defaults, fields);
        m_defaultLine = JoinDatevFields(m_defaults, fields);
        qsizetype offset = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const QString &fallback = m_defaults.*fields[i].member;
            m_defaultText[i] = fallback.constData();
            m_defaultSize[i] = fallback.size();
            m_offsets[i] = offset;
            offset += fallback.size() + 1;
        }
    }

    const Rec &defaults() const { return m_defaults; }

    // The same line as JoinDatevFields.
    QString join(const Rec &rec) const
    {
        std::array<quint16, N> changed;
        std::size_t changedCount = 0;
        qsizetype length = m_defaultLine.size();
        for (std::size_t i = 0; i < N; ++i) {
            const QString &value = rec.*m_fields[i].member;
            if (!isDefault(value, i)) {
                changed[changedCount++] = quint16(i);
                length += value.size() - m_defaultSize[i];
            }
        }
        QString line(length, Qt::Uninitialized);
        QChar *out = line.data();
        const QChar *defaultLine = m_defaultLine.constData();
        qsizetype copied = 0; // characters of the default line taken over or skipped so far
        for (std::size_t k = 0; k < changedCount; ++k) {
            const std::size_t i = changed[k];
            const QString &value = rec.*m_fields[i].member;
            out = std::copy(defaultLine + copied, defaultLine + m_offsets[i], out);
            out = std::copy(value.cbegin(), value.cend(), out);
            copied = m_offsets[i] + m_defaultSize[i];
        }
        std::copy(defaultLine + copied, defaultLine + m_defaultLine.size(), out);
        return line;
    }

private:
    // A field that still shares the default's characters (or is as empty as it) is unchanged;
    // anything else counts as changed, even if its text happens to be equal.
    bool isDefault(const QString &value, std::size_t i) const
    {
        return value.size() == m_defaultSize[i] && (value.isEmpty() || value.constData() == m_defaultText[i]);
    }

    const std::array<DatevField<Rec>, N> &m_fields;
    Rec m_defaults;
    QString m_defaultLine;
    // The defaults' characters and lengths, and where each field starts in the default line.
    std::array<const QChar *, N> m_defaultText {};
    std::array<qsizetype, N> m_defaultSize {};
    std::array<qsizetype, N> m_offsets {};
};
