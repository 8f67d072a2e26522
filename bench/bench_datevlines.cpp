// Cost of the DATEV lines of one invoice as the export run makes them: posting and address record
// built, joined and written, the protocol line, the check; the files are closed at the end (the
// run writes them under temporary names and hands them over only whole, so it flushes no line).
// "build" leaves out the files; "write" is everything. The rows vary the cells the lines depend
// on (directions, signs, amounts with 12 and more digits and exact ties, quotes, umlauts, control
// characters, blanks), so a dump of the written files can be compared between versions.
// "files alone" writes ready lines the same way: what the files cost without the line building.
//
// Usage: bench_datevlines [COUNT] [--dump DIR]
//   --dump DIR writes the three files to DIR (EXTF_DAT.csv, EXTF_ADR.csv, protocol.txt) and keeps them.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "datev/AdressLine.h"
#include "datev/BuchungLine.h"
#include "datev/DatevCheck.h"
#include "grid/InvoiceTable.h"
#include "settings/IniRecord.h"
#include "textfile/TxtFile.h"

namespace {

constexpr int ExportBufferSize = 64 * 1024; // as the session's export channels

QString pick(int i, std::initializer_list<const char16_t *> texts)
{
    return QString::fromUtf16(std::data(texts)[std::size_t(i) % texts.size()]);
}

// Mostly amounts with cents; every 37th row one of the rare forms that the export still takes
// (a value it refuses ends the run, which is no line work to measure).
QString amount(int i)
{
    if (i % 37 != 0)
        return QStringLiteral("%1,%2").arg(i % 5000 - 100).arg(i % 100, 2, 10, QChar(u'0'));
    switch (i / 37 % 8) {
    case 0: return QStringLiteral("-%1,%2").arg(i % 900 + 1).arg(i % 100, 2, 10, QChar(u'0'));
    case 1: return QStringLiteral("0,00");
    case 2: return QStringLiteral("%1,125").arg(i % 10); // exact binary tie of the cents
    case 3: return QStringLiteral("1234567890,125"); // 13 digits, tie of the 12th
    case 4: return QStringLiteral("999999999,995"); // rounds up to ten digits
    case 5: return QStringLiteral("-999999999,5");
    case 6: return QStringLiteral("0,005");
    default: return QStringLiteral("%1,%2").arg(i).arg(i % 997);
    }
}

void fill(InvoiceTable &table, int count)
{
    table.beginBulkUpdate();
    table.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = table.addRow();
        const bool odd = i % 37 == 0;
        table.setCell(colReaEA_KZ, row, odd ? pick(i, {u"E", u"X", u"", u"a"}) : QStringLiteral("A"));
        table.setCell(colReaRechDatum, row,
            QStringLiteral("%1.%2.2024").arg(i % 28 + 1, 2, 10, QChar(u'0')).arg(i % 12 + 1, 2, 10, QChar(u'0')));
        table.setCell(colReaRechnungNr, row,
            odd ? pick(i, {u" R\"1 ", u"RÄ-1", u"R\t1;2", u"R-1001-2020-X"})
                : QStringLiteral("R-%1").arg(i).leftJustified(15, u' '));
        table.setCell(colReaKundeNr, row,
            odd ? pick(i, {u"10010 ", u" 123", u"123456789", u"0010"})
                : QStringLiteral("%1").arg(10000 + i % 500).leftJustified(15, u' '));
        table.setCell(colReaKundeName, row,
            odd ? pick(i, {u"M\u00fcller \"Nord\"", u"A\tB", u"\u20ac-Shop \U0001F600"})
                : QStringLiteral("Kunde %1 GmbH").arg(i % 500));
        table.setCell(colReaSteuerProzent, row, pick(i, {u"19,00", u"7,00", u"19,00", u"16,00", u"0,00"}));
        table.setCell(colReaBrutto, row, amount(i));
        table.setCell(colReaSachkonto, row, i % 7 ? QStringLiteral("8400") : QStringLiteral("8300 "));
        table.setCell(colReaADRKey, row,
            odd ? pick(i, {u"\u00c4RGER-GMBH-SUCHWORT-LANG", u"KURZ"})
                : QStringLiteral("KUNDE-%1-SUCHWORT").arg(i % 500));
        table.setCell(colReaADRBezeichn, row,
            odd ? pick(i, {u"Kunde \"Nord\" GmbH", u"Stra\u00dfe;Name\r\n", u""})
                : QStringLiteral("Kunde %1 GmbH").arg(i % 500));
        table.setCell(colReaADRBranche, row, odd ? QStringLiteral("\u0141\u00f3d\u017a") : QStringLiteral("Elektro"));
        table.setCell(colReaADRStrasse, row, QStringLiteral("Hauptstr. %1").arg(i % 90 + 1));
        table.setCell(colReaADROrt, row,
            odd ? pick(i, {u"  12345   M\u00fcnchen", u"\u00d6hringen", u"12345", u"", u"D-1234 Wien Ost"})
                : QStringLiteral("12345 Musterstadt"));
    }
    table.endBulkUpdate();
}

struct Channels {
    explicit Channels(const QString &dir)
        : posting(QDir(dir).filePath(QStringLiteral("EXTF_DAT.csv")))
        , address(QDir(dir).filePath(QStringLiteral("EXTF_ADR.csv")))
        , protocol(QDir(dir).filePath(QStringLiteral("protocol.txt")))
    {
        posting.SetTextBuf(ExportBufferSize);
        address.SetTextBuf(ExportBufferSize);
        posting.ReWrite();
        address.ReWrite();
        protocol.ReWrite();
    }
    TTxtFile posting;
    TTxtFile address;
    TTxtFile protocol;
};

struct Figures {
    double seconds = 0;
    qint64 chars = 0;
    qint64 findings = 0;
};

// Without files: the records, both joined lines, the protocol line and the check.
Figures build(const InvoiceTable &table, const TIniRecord &ini, const QStringList &automatic)
{
    Figures f;
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < table.rows(); ++row) {
        const TBuchungRec buchung = BuildBuchung(table, row, ini, automatic);
        const TAdressRec adresse = BuildAdresse(table, row);
        f.chars += BuchungRecToLine(buchung).size() + AdressRecToLine(adresse).size()
            + BuchungProtocolLine(table, row).size();
        f.findings += DatevCheck(buchung, adresse).size();
    }
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    return f;
}

// The export run's sequence per invoice (Session::exportRow without the flag).
Figures write(const InvoiceTable &table, const TIniRecord &ini, const QStringList &automatic, const QString &dir)
{
    Figures f;
    Channels files(dir);
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < table.rows(); ++row) {
        const TBuchungRec buchung = BuildBuchung(table, row, ini, automatic);
        files.posting.WriteLn(BuchungRecToLine(buchung));
        files.protocol.WriteLn(BuchungProtocolLine(table, row));
        const TAdressRec adresse = BuildAdresse(table, row);
        files.address.WriteLn(AdressRecToLine(adresse));
        for (const QString &finding : DatevCheck(buchung, adresse)) {
            files.protocol.WriteLn(finding);
            ++f.findings;
        }
    }
    files.posting.Close();
    files.address.Close();
    files.protocol.Close();
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    return f;
}

// The file side alone: lines made beforehand (those of the first invoices, over and over) written
// in the same order.
Figures writeOnly(const InvoiceTable &table, const TIniRecord &ini, const QStringList &automatic, const QString &dir)
{
    constexpr int Distinct = 1000;
    std::vector<std::array<QString, 3>> lines;
    for (int row = 0; row < std::min(Distinct, table.rows()); ++row) {
        const TBuchungRec buchung = BuildBuchung(table, row, ini, automatic);
        lines.push_back(
            {BuchungRecToLine(buchung), BuchungProtocolLine(table, row), AdressRecToLine(BuildAdresse(table, row))});
    }
    Figures f;
    Channels files(dir);
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < table.rows() && !lines.empty(); ++row) {
        const std::array<QString, 3> &line = lines[std::size_t(row) % lines.size()];
        files.posting.WriteLn(line[0]);
        files.protocol.WriteLn(line[1]);
        files.address.WriteLn(line[2]);
    }
    files.posting.Close();
    files.address.Close();
    files.protocol.Close();
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList args = app.arguments();
    const int count = args.size() > 1 && !args[1].startsWith(u'-') ? args[1].toInt() : 100000;
    const qsizetype dumpAt = args.indexOf(QStringLiteral("--dump"));
    QTemporaryDir temporary;
    const QString dir = dumpAt > 0 && dumpAt + 1 < args.size() ? args[dumpAt + 1] : temporary.path();
    QDir().mkpath(dir);

    InvoiceTable table;
    fill(table, count);
    const QStringList automatic {QStringLiteral("8300=Erlöse 7 %"), QStringLiteral("1000=Kasse")};
    TIniRecord ini;
    const Figures built = build(table, ini, automatic);
    const Figures written = write(table, ini, automatic, dir);
    QTemporaryDir filesOnly;
    const Figures files = writeOnly(table, ini, automatic, filesOnly.path());
    std::printf("invoices: %d\nbuild (records, lines, check): %.3f s, %.2f us/invoice\n"
                "write (the export's sequence with the files): %.3f s, %.2f us/invoice\n"
                "files alone (ready lines, same writes): %.3f s, %.2f us/invoice\n"
                "line characters: %lld\nfindings: %lld\n",
        count, built.seconds, built.seconds / count * 1e6, written.seconds, written.seconds / count * 1e6,
        files.seconds, files.seconds / count * 1e6, static_cast<long long>(built.chars),
        static_cast<long long>(written.findings));
    return 0;
}
