/*
 * Splits one line into fields in a single pass. A field that opens with a quote is read up to its
 * closing quote, and a doubled quote inside it gives one quote. A bare field is read up to the
 * next ";".
 */
#include "DatevCsv.h"

#include <QStringList>

// Example: "a""b";c gives the quoted field a"b and the bare field c. "x;" gives x and an empty
// last field, and an empty line gives one empty bare field.
std::optional<QList<CsvField>> ParseCsvLine(QStringView line)
{
    QList<CsvField> fields;
    qsizetype i = 0;
    while (true) {
        CsvField field;
        if (i < line.size() && line[i] == u'"') {
            field.quoted = true;
            ++i;
            while (true) {
                if (i >= line.size())
                    return std::nullopt; // the quote never closes
                if (line[i] == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        field.value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.value += line[i++];
            }
            if (i < line.size() && line[i] != u';')
                return std::nullopt;
        } else {
            while (i < line.size() && line[i] != u';') {
                if (line[i] == u'"')
                    return std::nullopt;
                field.value += line[i++];
            }
        }
        fields.append(field);
        if (i >= line.size())
            return fields;
        ++i; // the separator
    }
}

// A malformed line yields an empty list, while an empty line yields one empty value.
QStringList CsvValues(QStringView line)
{
    QStringList values;
    if (const auto fields = ParseCsvLine(line)) {
        for (const CsvField &field : *fields)
            values.append(field.value);
    }
    return values;
}
