#pragma once
// Checks the lines of one exported invoice against the limits of the formats their headers declare
// (posting batch version 7, business partners version 4). The lines are written as built; each
// finding is a German protocol line "Hinweis: ..." naming the invoice number, field and value.
#include <QString>
#include <QStringList>

#include "datev/AdressRec.h"
#include "datev/BuchungRec.h"

// Amount, accounts, "Belegfeld 1" and "Buchungstext"; the invoice number is taken from Belegfeld1.
QStringList DatevCheckBuchung(const TBuchungRec &rec);
// Partner account, name, short name, street, postcode and town.
QStringList DatevCheckAdresse(const TAdressRec &rec, const QString &rechnungNr);
// Both lines of one invoice, posting findings first.
QStringList DatevCheck(const TBuchungRec &buchung, const TAdressRec &adresse);
