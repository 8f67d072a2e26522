#include "datev/AdressLine.h"

#include "datev/DatevFormat.h"
#include "grid/InvoiceTable.h"

namespace {
constexpr int KurzbezeichnungLength = 15;
}

TPlzOrt SplitPlzOrt(const QString &text)
{
    // Blanks before the postcode would otherwise leave it empty and push it into the town.
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ')
        ++first;
    const QString ort = text.mid(first);
    if (ort.isEmpty())
        return {};
    if (ort.front().isLetter())
        return {QString(), ort};
    const qsizetype blank = ort.indexOf(u' ');
    if (blank < 0)
        return {ort, QString()};
    qsizetype townStart = blank + 1;
    while (townStart < ort.size() && ort.at(townStart) == u' ')
        ++townStart;
    return {ort.left(blank), ort.mid(townStart)};
}

TAdressRec BuildAdresse(const InvoiceTable &table, int row)
{
    const QString konto = DatevQuote(TrimRightBlanksAndControls(table.cellText(colReaKundeNr, row)));
    const TPlzOrt plzOrt = SplitPlzOrt(table.cellText(colReaADROrt, row));

    TAdressRec rec;
    InitAdressRec(rec);
    rec.Konto = konto;
    rec.NameUnternehmen = DatevQuote(table.cellText(colReaADRBezeichn, row));
    rec.Unternehmengegenstand = DatevQuote(table.cellText(colReaADRBranche, row));
    rec.Kurzbezeichnung = DatevQuote(table.cellText(colReaADRKey, row).left(KurzbezeichnungLength));
    rec.Straße = DatevQuote(table.cellText(colReaADRStrasse, row));
    rec.Postleitzahl = DatevQuote(plzOrt.Postleitzahl);
    rec.Ort = DatevQuote(plzOrt.Ort);
    rec.KundenNummer = konto;
    return rec;
}
