#pragma once
// A CSV reader for the lines of the DATEV files, written apart from the code that makes them, so
// that a test reads a line as DATEV's import does: fields split at ";" outside quotes, a doubled
// quote inside a quoted field standing for one quote.
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

struct CsvField {
    QString value;
    bool quoted = false;

    bool operator==(const CsvField &other) const = default;
};

// The fields of the line; nothing when it is not well-formed CSV (a quote left open, a quote
// within a bare field, anything but ";" after a closing quote).
std::optional<QList<CsvField>> ParseCsvLine(QStringView line);

// Only the values; a line that is not well-formed gives an empty list.
QStringList CsvValues(QStringView line);
