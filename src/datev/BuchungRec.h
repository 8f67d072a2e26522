/*
 * Declares the posting record as 116 string members numbered in file order, together with the
 * functions that reset it to its defaults and join it into one line. A caller fills the record by
 * assigning written forms to members, and BuchungRecToLine joins them in table order. The check
 * functions read the members back, unquoting the text ones.
 */
#pragma once
// One line of the posting batch ("Buchungsstapel"): every field holds its value exactly as written,
// text fields with their enclosing quotes, bare fields without.
#include <QString>

#include "settings/IniRecord.h"

// The members are plain QStrings that are not validated. A text member is expected to carry its
// quotes already, as DatevQuote makes them, and a bare member carries its plain value.
struct TBuchungRec {
    // Bare field. The check reads it with a decimal comma and reports it when it is not a number,
    // rounds to 0,00 or has more than ten digits before the comma.
    QString Umsatz; // 1
    QString SollHabenKZ; // 2
    QString WKZUmsatz; // 3
    QString Kurs; // 4
    QString BasisUmsatz; // 5
    QString WKZBasisUmsatz; // 6
    // Bare field, as is Gegenkonto. The check requires both to be non-empty, digits only and at
    // most nine long.
    QString Konto; // 7
    QString Gegenkonto; // 8
    // Text field. The check unquotes it and allows digits only, at most two, or four for format
    // 700; the default "\"\"" unquotes to nothing and passes.
    QString BUSchlüssel; // 9
    QString Belegdatum; // 10
    // Text field. Its unquoted value is the invoice number named in every finding of
    // DatevCheckBuchung and DatevCheck.
    QString Belegfeld1; // 11
    QString Belegfeld2; // 12
    QString Skonto; // 13
    // Text field. The check allows at most 60 characters between the quotes, counting a doubled
    // quote as one.
    QString Buchungstext; // 14
    QString Postensperre; // 15
    QString DivAdressNr; // 16
    QString GeschPartBank; // 17
    QString Sachverhalt; // 18
    QString Zinssperre; // 19
    QString BelegLink; // 20
    QString BelInfoArt1; // 21
    QString BelInfoInhalt1; // 22
    QString BelInfoArt2; // 23
    QString BelInfoInhalt2; // 24
    QString BelInfoArt3; // 25
    QString BelInfoInhalt3; // 26
    QString BelInfoArt4; // 27
    QString BelInfoInhalt4; // 28
    QString BelInfoArt5; // 29
    QString BelInfoInhalt5; // 30
    QString BelInfoArt6; // 31
    QString BelInfoInhalt6; // 32
    QString BelInfoArt7; // 33
    QString BelInfoInhalt7; // 34
    QString BelInfoArt8; // 35
    QString BelInfoInhalt8; // 36
    QString Kost1; // 37
    QString Kost2; // 38
    QString KostMenge; // 39
    QString UstID; // 40
    QString EUSteuerSatz; // 41
    QString AbwVersteuerArt; // 42
    QString SachverhaltLL; // 43
    QString FunktErgLL; // 44
    QString BU49Typ; // 45
    QString BU49Nr; // 46
    QString BU49Erg; // 47
    QString ZusatzInfoArt1; // 48
    QString ZusatzInfoInh1; // 49
    QString ZusatzInfoArt2; // 50
    QString ZusatzInfoInh2; // 51
    QString ZusatzInfoArt3; // 52
    QString ZusatzInfoInh3; // 53
    QString ZusatzInfoArt4; // 54
    QString ZusatzInfoInh4; // 55
    QString ZusatzInfoArt5; // 56
    QString ZusatzInfoInh5; // 57
    QString ZusatzInfoArt6; // 58
    QString ZusatzInfoInh6; // 59
    QString ZusatzInfoArt7; // 60
    QString ZusatzInfoInh7; // 61
    QString ZusatzInfoArt8; // 62
    QString ZusatzInfoInh8; // 63
    QString ZusatzInfoArt9; // 64
    QString ZusatzInfoInh9; // 65
    QString ZusatzInfoArt10; // 66
    QString ZusatzInfoInh10; // 67
    QString ZusatzInfoArt11; // 68
    QString ZusatzInfoInh11; // 69
    QString ZusatzInfoArt12; // 70
    QString ZusatzInfoInh12; // 71
    QString ZusatzInfoArt13; // 72
    QString ZusatzInfoInh13; // 73
    QString ZusatzInfoArt14; // 74
    QString ZusatzInfoInh14; // 75
    QString ZusatzInfoArt15; // 76
    QString ZusatzInfoInh15; // 77
    QString ZusatzInfoArt16; // 78
    QString ZusatzInfoInh16; // 79
    QString ZusatzInfoArt17; // 80
    QString ZusatzInfoInh17; // 81
    QString ZusatzInfoArt18; // 82
    QString ZusatzInfoInh18; // 83
    QString ZusatzInfoArt19; // 84
    QString ZusatzInfoInh19; // 85
    QString ZusatzInfoArt20; // 86
    QString ZusatzInfoInh20; // 87
    QString Stueck; // 88
    QString Gewicht; // 89
    QString Zahlweise; // 90
    QString Forderungsart; // 91
    QString VeranlagJahr; // 92
    QString ZugeordFaellig; // 93
    QString Skontotyp; // 94
    QString Auftragsnummer; // 95
    QString Buchungstyp; // 96
    QString UstSchluesselAnz; // 97
    QString EUStaat; // 98
    QString SachverhaltLLAnz; // 99
    QString EUSteuersatzAnz; // 100
    QString ErlKontoAnz; // 101
    QString HerkunftKZ; // 102
    QString Leerfeld; // 103
    QString KostDatum; // 104
    QString SEPAMandatRef; // 105
    QString Skontosperre; // 106
    QString Gesellschaftername; // 107
    QString Beteiligtennummer; // 108
    QString Identifikationsnummer; // 109
    QString Zeichnernummer; // 110
    QString PostensperreBis; // 111
    QString BezeichnungSoBilSachverhalt; // 112
    QString KennzeichenSoBilBuchung; // 113
    QString Festschreibung; // 114
    QString Leistungsdatum; // 115
    QString DatumZuordSteuerperiode; // 116
};

// Must equal the number of members above and of entries in the field table, since that table and
// the layout built from it are sized by this constant.
constexpr int BuchungFieldCount = 116;

// Every field to its default: "" for a text field, nothing for a bare field.
void InitBuchungRec(TBuchungRec &rec);
// A record with every field at its default, as InitBuchungRec leaves it.
TBuchungRec DefaultBuchungRec();
// The fields in file order joined by ";", no line end. Format 700 adds fields 117 to 125, which
// the export leaves empty.
QString BuchungRecToLine(const TBuchungRec &rec, TDatevFormat format = TDatevFormat::V510);
