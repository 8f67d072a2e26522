#pragma once
// The text of "Zellen kopieren": what the invoice grid shows, as tab-separated lines ready to be
// pasted into a spreadsheet. Columns stand in index order whatever their place on screen; rows in
// row order. Every field is followed by a TAB, every line ended by a CR alone.
#include <QString>
#include <array>

#include "grid/InvoiceColumns.h"

class InvoiceTable;

using ColumnVisibility = std::array<bool, InvoiceColumnCount>;

// The visible rows of the table in the visible columns, with the line of column captions first
// when withHeader is set. Each field has control characters and blanks trimmed from both ends,
// and every line break or TAB inside (a CR LF pair counting as one) turned into one blank, so that
// a cell stays one field of one line when it is pasted.
QString gridClipboardText(const InvoiceTable &table, const ColumnVisibility &visible, bool withHeader);
