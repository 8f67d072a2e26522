// Cost of building the DATEV lines of one invoice (posting and address record, both joined, and
// the check), without any file writing: the share of the export run that this code owns.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <cstdio>

#include "datev/AdressLine.h"
#include "datev/BuchungLine.h"
#include "datev/DatevCheck.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"

namespace {

void fill(InvoiceTable &table, int count)
{
    table.beginBulkUpdate();
    table.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = table.addRow();
        table.setCell(colReaEA_KZ, row, QStringLiteral("A"));
        table.setCell(colReaRechDatum, row, QStringLiteral("%1.03.2020").arg(i % 28 + 1, 2, 10, QChar(u'0')));
        table.setCell(colReaRechnungNr, row, QStringLiteral("R-%1").arg(i).leftJustified(15, u' '));
        table.setCell(colReaKundeNr, row, QStringLiteral("%1").arg(10000 + i % 500).leftJustified(15, u' '));
        table.setCell(colReaKundeName, row, QStringLiteral("Kunde %1 GmbH").arg(i % 500));
        table.setCell(colReaSteuerProzent, row, i % 3 ? QStringLiteral("19,00") : QStringLiteral("7,00"));
        table.setCell(colReaBrutto, row, QStringLiteral("%1,%2").arg(i % 5000 - 100).arg(i % 100, 2, 10, QChar(u'0')));
        table.setCell(colReaSachkonto, row, i % 7 ? QStringLiteral("8400") : QStringLiteral("8300"));
        table.setCell(colReaADRKey, row, QStringLiteral("KUNDE-%1-SUCHWORT").arg(i % 500));
        table.setCell(colReaADRBezeichn, row, QStringLiteral("Kunde %1 \"Nord\" GmbH").arg(i % 500));
        table.setCell(colReaADRBranche, row, QStringLiteral("Elektro"));
        table.setCell(colReaADRStrasse, row, QStringLiteral("Hauptstr. %1").arg(i % 90 + 1));
        table.setCell(colReaADROrt, row, QStringLiteral("12345 Musterstadt"));
    }
    table.endBulkUpdate();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    InvoiceTable table;
    fill(table, count);
    TIniRecord ini;
    const QStringList automatic {QStringLiteral("8300=Erlöse 7 %"), QStringLiteral("1000=Kasse")};

    QElapsedTimer timer;
    timer.start();
    qint64 chars = 0;
    qint64 findings = 0;
    for (int row = 0; row < table.rows(); ++row) {
        const TBuchungRec buchung = BuildBuchung(table, row, ini, automatic);
        const TAdressRec adresse = BuildAdresse(table, row);
        chars += BuchungRecToLine(buchung).size() + AdressRecToLine(adresse).size()
            + BuchungProtocolLine(table, row).size();
        findings += DatevCheck(buchung, adresse).size();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("invoices: %d\nbuild+join+check: %.3f s\ninvoices per second: %.0f\nline characters: %lld\n"
                "findings: %lld\n",
        count, seconds, count / seconds, static_cast<long long>(chars), static_cast<long long>(findings));
    return 0;
}
