#include "datev/AdressLine.h"

#include <algorithm>

#include "datev/DatevFormat.h"
#include "grid/InvoiceTable.h"

namespace {

constexpr int KurzbezeichnungLength = 15;

// Postcode and town as parts of the text they come from.
struct PlzOrtView {
    QStringView postleitzahl;
    QStringView ort;
};

PlzOrtView splitPlzOrt(QStringView text)
{
    // Blanks before the postcode would otherwise leave it empty and push it into the town.
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u' ')
        ++first;
    const QStringView ort = text.sliced(first);
    if (ort.isEmpty())
        return {};
    if (ort.front().isLetter())
        return {QStringView(), ort};
    const qsizetype blank = ort.indexOf(u' ');
    if (blank < 0)
        return {ort, QStringView()};
    qsizetype townStart = blank + 1;
    while (townStart < ort.size() && ort.at(townStart) == u' ')
        ++townStart;
    return {ort.first(blank), ort.sliced(townStart)};
}

// DatevQuote of the cell's text, at most maxLength characters of it; plain ASCII cells are quoted
// straight from the table's bytes.
QString quotedCell(const InvoiceTable &table, int column, int row, qsizetype maxLength = -1)
{
    const QByteArrayView bytes = table.cellUtf8(column, row);
    if (!IsAscii(bytes)) {
        const QString text = table.cellText(column, row);
        return DatevQuote(maxLength < 0 ? QStringView(text) : QStringView(text).left(maxLength));
    }
    return DatevQuoteAscii(maxLength < 0 ? bytes : bytes.first(std::min(bytes.size(), maxLength)));
}

} // namespace

TPlzOrt SplitPlzOrt(const QString &text)
{
    const PlzOrtView parts = splitPlzOrt(text);
    return {parts.postleitzahl.toString(), parts.ort.toString()};
}

TAdressRec BuildAdresse(const InvoiceTable &table, int row)
{
    // Trimmed on both sides, as the posting line's account is: " 10010" is account 10010.
    const QByteArrayView kontoCell = TrimBytes(table.cellUtf8(colReaKundeNr, row), true, true);
    const QString konto = IsAscii(kontoCell) ? DatevQuoteAscii(kontoCell) : DatevQuote(QString::fromUtf8(kontoCell));
    const QString ortCell = table.cellText(colReaADROrt, row);
    const PlzOrtView plzOrt = splitPlzOrt(ortCell);

    TAdressRec rec = DefaultAdressRec();
    rec.Konto = konto;
    rec.NameUnternehmen = quotedCell(table, colReaADRBezeichn, row);
    rec.Unternehmengegenstand = quotedCell(table, colReaADRBranche, row);
    rec.Kurzbezeichnung = quotedCell(table, colReaADRKey, row, KurzbezeichnungLength);
    rec.Straße = quotedCell(table, colReaADRStrasse, row);
    rec.Postleitzahl = DatevQuote(plzOrt.postleitzahl);
    rec.Ort = DatevQuote(plzOrt.ort);
    rec.KundenNummer = konto;
    return rec;
}
