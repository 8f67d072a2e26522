#pragma once
// What the settings dialog edits in the settings record, the read-only lines it shows beside
// them, and the check made before its values are stored.
#include <QString>
#include <QStringList>

#include "settings/IniRecord.h"

class IniStore;
class KontoTable;

struct TOptionsValues {
    QString MasterPfad;
    QString ExportPfad;
    QString ProtPfad;
    QString Berater;
    QString Mandant;
    QString Mitarbeiter;
    bool KontoPanel = false;
    bool BULeer = false;
    bool Belegfeld2 = false;
    TDatevFormat DatevFormat = TDatevFormat::V510;
};

TOptionsValues optionsFromRecord(const TIniRecord &record);

// "Beginn: ", "Ende: ", "Monat: ", "Jahr: ", "E/A-Kennung: ", "Debug: " with their values, in
// this order.
QStringList optionsInfoLines(const TIniRecord &record);

// Empty when the values can be stored; otherwise a German message naming the value at fault.
// The adviser and client numbers are DATEV's (1001 to 9999999, 1 to 99999) or empty; an account
// number must not hold "=", which separates number and text of a stored entry.
QString checkOptions(const TOptionsValues &values, const KontoTable &accounts);

// The values into the record exactly as typed, the record into the store, then every account row.
void writeOptions(IniStore &store, TIniRecord &record, const TOptionsValues &values, const KontoTable &accounts);
