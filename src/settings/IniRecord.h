#pragma once
// The process-wide settings record and the operations that read and write it through the
// settings store (section "Programm" and "Konten" of BELEXA.INI).
#include <QDateTime>
#include <QString>
#include <QStringList>

class IniStore;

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
};

struct TKeyValueRecord {
    QString Key;
    QString Value;
};

// Platform defaults of the three directories (Windows form on Windows, $HOME/KALMORA/... elsewhere).
QString defaultMasterPfad();
QString defaultExportPfad();
QString defaultProtPfad();

void InitIniRecord(TIniRecord &record);
void ReadIniRecord(IniStore &store, TIniRecord &record, const QDateTime &now = QDateTime::currentDateTime());
void WriteIniRecord(IniStore &store, const TIniRecord &record);
QString ReadKonto(IniStore &store, const QString &entry);
// The entries 0 to count - 1 through ReadKonto, and no others (entries at count and above may
// be left over from a longer list).
QStringList ReadKonten(IniStore &store, int count);
void WriteKonto(IniStore &store, const QString &entry, const QString &account, const QString &text, int count);
TKeyValueRecord SplitKeyValue(const QString &text);
