#pragma once
// The column chooser's division of the invoice grid's columns into four categories, each with
// its columns in a fixed order. "Betreff" belongs to none.
#include <QList>
#include <QString>
#include <span>

#include "grid/GridClipboard.h"

struct ColumnCategory {
    const char *caption; // UTF-8
    std::span<const int> columns;
};

// "Ein-/Ausgangsbuch", "Journal", "Adressen", "Adressen erweitert".
std::span<const ColumnCategory> columnCategories();

// The hidden columns of a category, in the category's order; none for an index out of range.
QList<int> hiddenColumns(int category, const ColumnVisibility &visible);
