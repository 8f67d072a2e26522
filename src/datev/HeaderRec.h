#pragma once
// Line 1 of both DATEV export files: the "EXTF" header of 31 fields. Every field holds its value
// exactly as written (text fields with their quotes).
#include <QDate>
#include <QDateTime>
#include <QString>

#include "settings/IniRecord.h"

struct THeaderRec {
    QString KZ;
    QString VersNr;
    QString DatenKat;
    QString FormatName;
    QString FormatVersion;
    QString ErzeugtAm;
    QString Importiert;
    QString Herkunft;
    QString ExportiertVon;
    QString ImportiertVon;
    QString Berater;
    QString Mandant;
    QString WJBegin;
    QString SachKontoLang;
    QString DatumVon;
    QString DatumBis;
    QString Bezeichnung;
    QString DiktatKuerzel;
    QString Buchungstyp;
    QString RechLegungZweck;
    QString Festschreibung;
    QString WKZ;
    QString Reserve1;
    QString DerivatsKZ;
    QString Reserve2;
    QString Reserve3;
    QString SKR;
    QString BranchenLoesID;
    QString Reserve4;
    QString Reserve5;
    QString AnwendungInfo;
};

constexpr int HeaderFieldCount = 31;

// All 31 fields empty.
void InitHeaderRec(THeaderRec &rec);
// The headers follow the settings' DatevFormat: version 510 with posting batch 7 and partners 4, or
// version 700 with posting batch 13 and partners 5 and an empty quoted "Derivatskennzeichen".

// Header of the posting batch: period and business year from the settings' Monat and Jahr.
void SetBuchungHeader(THeaderRec &rec, const TIniRecord &ini, const QDateTime &now);
// The same for the period from von to bis (one calendar year; the business year is von's).
void SetBuchungHeader(THeaderRec &rec, const TIniRecord &ini, const QDateTime &now, const QDate &von, const QDate &bis);
// Header of the business-partner file: business year from the clock.
void SetAdressHeader(THeaderRec &rec, const TIniRecord &ini, const QDateTime &now);
// The 31 fields joined by ";", no line end.
QString HeaderRecToLine(const THeaderRec &rec);
// The format as the user reads it: "700 (Buchungsstapel 13, Debitoren/Kreditoren 5)".
QString DatevFormatName(TDatevFormat format);
