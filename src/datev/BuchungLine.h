#pragma once
// Building the posting record of one invoice row. The export run writes the joined record and the
// protocol line; nothing here writes a file, so a conversion failure leaves no half line behind.
#include <QString>
#include <QStringList>

#include "datev/BuchungRec.h"

class InvoiceTable;
struct TIniRecord;

// True when an entry "account=text" of the automatic-account list has account (the part before
// its first "=") equal to the given account, letters compared without regard to case.
bool IsAutomaticAccount(const QString &account, const QStringList &automaticAccounts);

// Absolute value of a gross amount as written: two decimals, regional separator, no grouping.
QString FormatUmsatz(double brutto);

// The posting record of the invoice row. Reads Brutto and Steuersatz as numbers and Rech-Datum as a
// date first; a cell that does not convert throws ConversionError and nothing is returned.
TBuchungRec BuildBuchung(
    const InvoiceTable &table, int row, const TIniRecord &ini, const QStringList &automaticAccounts);

// "Datendatei: Rechnung eingefügt: " with Rech-Nr., Rech-Datum, Brutto and Kunde-Name as the grid
// holds them, separated by single blanks.
QString BuchungProtocolLine(const InvoiceTable &table, int row);
