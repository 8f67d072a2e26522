/*
 * Turns column→text maps into table rows; QMap visits the columns in ascending order when the
 * cells are set.
 */
#include "support/InvoiceRowBuilder.h"

#include "grid/InvoiceTable.h"

int addInvoiceRow(InvoiceTable &table, const InvoiceCells &cells)
{
    const int row = table.addRow();
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        table.setCell(it.key(), row, it.value());
    return row;
}

// cells is taken by value, and insert overwrites any column already present.
InvoiceCells withCells(InvoiceCells cells, const InvoiceCells &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        cells.insert(it.key(), it.value());
    return cells;
}
