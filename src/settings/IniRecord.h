#pragma once
// The process-wide settings record and the operations that read and write it through the
// settings store (section "Programm" and "Konten" of BELEXA.INI).
#include <QDateTime>
#include <QString>
#include <QStringList>

class IniStore;

// The DATEV format the export writes: header version 510 with posting batch 7 and business
// partners 4 (what DATEV's local import has always taken), or header version 700 with posting
// batch 13 and business partners 5 (what DATEV asks of partner software today).
enum class TDatevFormat { V510, V700 };

struct TIniRecord {
    QString MasterPfad;
    QString ExportPfad;
    QString ProtPfad;
    QString Berater;
    QString Mandant;
    QString Mitarbeiter;
    bool Debug = false;
    QString FormatVersion;
    QString BeginnWJ;
    QString StapelBeginn;
    QString StapelEnde;
    quint16 Monat = 0;
    quint16 Jahr = 0;
    char EA_Kennung = 'E';
    qint32 KontoAnzahl = 0;
    bool KontoPanel = false;
    bool BULeer = false;
    bool Belegfeld2 = false;
    TDatevFormat DatevFormat = TDatevFormat::V510;
    // The stored "DatevFormat" text when it named no format and was read as 510; empty otherwise.
    // The export names it in the protocol.
    QString DatevFormatUnknown;
};

struct TKeyValueRecord {
    QString Key;
    QString Value;
};

// Platform defaults of the three directories (Windows form on Windows, $HOME/KALMORA/... elsewhere).
QString defaultMasterPfad();
QString defaultExportPfad();
QString defaultProtPfad();

// "510" or "700", as the settings file and belexa-cli write the format.
QString datevFormatText(TDatevFormat format);
// False for any text but "510" and "700"; format is then left as it was.
bool parseDatevFormat(const QString &text, TDatevFormat &format);

void InitIniRecord(TIniRecord &record);
void ReadIniRecord(IniStore &store, TIniRecord &record, const QDateTime &now = QDateTime::currentDateTime());
void WriteIniRecord(IniStore &store, const TIniRecord &record);
QString ReadKonto(IniStore &store, const QString &entry);
// The entries 0 to count - 1 through ReadKonto, and no others (entries at count and above may
// be left over from a longer list).
QStringList ReadKonten(IniStore &store, int count);
void WriteKonto(IniStore &store, const QString &entry, const QString &account, const QString &text, int count);
TKeyValueRecord SplitKeyValue(const QString &text);
