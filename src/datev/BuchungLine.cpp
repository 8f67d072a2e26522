#include "datev/BuchungLine.h"

#include <QDate>
#include <cmath>

#include "datev/DatevFormat.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"
#include "settings/Regional.h"

bool IsAutomaticAccount(const QString &account, const QStringList &automaticAccounts)
{
    for (const QString &entry : automaticAccounts) {
        const qsizetype separator = entry.indexOf(u'=');
        if (separator >= 0 && QStringView(entry).left(separator).compare(account, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString FormatUmsatz(double brutto)
{
    // At most 12 significant digits, as the amount column of the batch has always been written.
    const double rounded = QString::number(std::fabs(brutto), 'g', 12).toDouble();
    return Regional::fixed2(rounded);
}

namespace {

struct Accounts {
    QString konto;
    QString gegenkonto;
    QString text;
};

// Direction by the order of the accounts: the amount itself is written without sign.
Accounts accountsFor(const QString &direction, bool negative, const QString &kunde, const QString &sach)
{
    if (direction == u"A")
        return negative ? Accounts {sach, kunde, QStringLiteral("\"AR\"")}
                        : Accounts {kunde, sach, QStringLiteral("\"AR\"")};
    if (direction == u"E")
        return negative ? Accounts {kunde, sach, QStringLiteral("\"ER\"")}
                        : Accounts {sach, kunde, QStringLiteral("\"ER\"")};
    return {QString(), QString(), QStringLiteral("\"\"")};
}

QString taxKey(const TIniRecord &ini, bool automatic, double rate, bool negative)
{
    if (ini.BULeer)
        return QStringLiteral("\"\"");
    if (automatic)
        return negative ? QStringLiteral("\"20\"") : QStringLiteral("\"\"");
    if (rate == 19.0)
        return negative ? QStringLiteral("\"23\"") : QStringLiteral("\"3\"");
    if (rate == 7.0)
        return negative ? QStringLiteral("\"22\"") : QStringLiteral("\"2\"");
    return QStringLiteral("\"\"");
}

} // namespace

TBuchungRec BuildBuchung(
    const InvoiceTable &table, int row, const TIniRecord &ini, const QStringList &automaticAccounts)
{
    const double brutto = table.cellNumber(colReaBrutto, row);
    const double rate = table.cellNumber(colReaSteuerProzent, row);
    const QDate date = table.cellDate(colReaRechDatum, row);

    const bool negative = brutto < 0;
    const QString direction = table.cellText(colReaEA_KZ, row);
    const QString kunde = TrimBlanksAndControls(table.cellText(colReaKundeNr, row));
    const QString sach = TrimBlanksAndControls(table.cellText(colReaSachkonto, row));
    const QString rechnungNr = TrimBlanksAndControls(table.cellText(colReaRechnungNr, row));

    TBuchungRec rec;
    InitBuchungRec(rec);
    rec.Umsatz = FormatUmsatz(brutto);
    rec.SollHabenKZ = QStringLiteral("\"S\"");
    const Accounts accounts = accountsFor(direction, negative, kunde, sach);
    rec.Konto = DatevBare(accounts.konto);
    rec.Gegenkonto = DatevBare(accounts.gegenkonto);
    rec.Buchungstext = accounts.text;
    if (direction == u"A" || direction == u"E")
        rec.BUSchlüssel = taxKey(ini, IsAutomaticAccount(sach, automaticAccounts), rate, negative);
    rec.Belegdatum
        = AddLeadingZeros(QString::number(date.day()), 2) + AddLeadingZeros(QString::number(date.month()), 2);
    rec.Belegfeld1 = DatevQuote(rechnungNr);
    if (ini.Belegfeld2)
        rec.Belegfeld2 = rec.Belegfeld1;
    rec.Festschreibung = QStringLiteral("1");
    return rec;
}

QString BuchungProtocolLine(const InvoiceTable &table, int row)
{
    // The cells stay untrimmed, but a zero filler of a fixed-width number must not reach the text file.
    const auto cell = [&](int column) { return DatevBare(table.cellText(column, row)); };
    return QStringLiteral("Datendatei: Rechnung eingefügt: ") + cell(colReaRechnungNr) + u' ' + cell(colReaRechDatum)
        + u' ' + cell(colReaBrutto) + u' ' + cell(colReaKundeName);
}
