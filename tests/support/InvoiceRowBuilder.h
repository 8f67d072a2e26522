#pragma once
// Fills invoice rows for tests from column → text maps; columns not given stay empty.
#include <QMap>
#include <QString>

class InvoiceTable;

using InvoiceCells = QMap<int, QString>;

// Appends one row holding the given cells and returns its index.
int addInvoiceRow(InvoiceTable &table, const InvoiceCells &cells);

// The same cells with some replaced or added.
InvoiceCells withCells(InvoiceCells cells, const InvoiceCells &changes);
