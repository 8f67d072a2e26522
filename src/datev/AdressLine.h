#pragma once
// Building the business-partner record of one invoice row. Pure text: no cell is converted.
#include <QString>

#include "datev/AdressRec.h"

class InvoiceTable;

struct TPlzOrt {
    QString Postleitzahl; // unquoted
    QString Ort; // unquoted
};

// Splits the address's "postcode town" text. A text starting with a letter is all town; otherwise
// the postcode runs up to the first blank and the town follows it, leading blanks removed.
TPlzOrt SplitPlzOrt(const QString &ort);

// The address record of the invoice row; throws only for a row outside the table.
TAdressRec BuildAdresse(const InvoiceTable &table, int row);
