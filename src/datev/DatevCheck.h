#pragma once
// Checks the lines of one exported invoice against the limits of the format they are written in
// (posting batch version 7 or 13, business partners version 4 or 5). The lines are written as built; each
// finding is a German protocol line "Hinweis: ..." naming the invoice number, field and value.
#include <QString>
#include <QStringList>

#include "datev/AdressRec.h"
#include "datev/BuchungRec.h"

// Amount, accounts, tax key, "Belegfeld 1" and "Buchungstext"; the invoice number is taken from
// Belegfeld1. Format 700 allows longer tax keys and invoice numbers.
QStringList DatevCheckBuchung(const TBuchungRec &rec, TDatevFormat format = TDatevFormat::V510);
// Partner account, name, short name, street, postcode and town.
QStringList DatevCheckAdresse(const TAdressRec &rec, const QString &rechnungNr);
// Both lines of one invoice, posting findings first.
QStringList DatevCheck(const TBuchungRec &buchung, const TAdressRec &adresse, TDatevFormat format = TDatevFormat::V510);
