// "DATEV Export" on demo data of one direction, the period one whole demo year (a batch covers
// one year; the demo spreads its invoices over two, so the data holds twice the target):
//   lines  the run's line work alone: both records of every exportable row built, checked,
//          written with its protocol line into three buffered text files, synced at the end;
//   floor  the same bytes written line by line into one buffered std::ofstream;
//   flags  the flag transaction alone on a copy of the data: Begin, Get Direct and Update of
//          every exported invoice, End (a durable commit);
//   run    the whole btnDatevClick less the reload it ends with (LoadReaJahr + filter, timed alone).
//
// Usage: bench_export [--sizes 10000,100000] [--direction A|E] [--data DIR]
//   --data keeps the pristine demo data in DIR for later runs; every run exports a copy.
#include <QCoreApplication>
#include <QFile>
#include <fstream>

#include "BenchSupport.h"
#include "datev/AdressLine.h"
#include "datev/AdressRec.h"
#include "datev/BuchungLine.h"
#include "datev/BuchungRec.h"
#include "datev/DatevCheck.h"
#include "source/BtrCall.h"
#include "source/KalmoraFiles.h"
#include "textfile/TxtFile.h"

namespace {

using namespace bench;

struct SizeFigures {
    int size = 0;
    int rows = 0;
    int exported = 0;
    double reload = 0;
    double lines = 0;
    double flags = 0;
    double run = 0;
    double floor = 0;
    qint64 bytes = 0;
};

std::vector<int> exportableRows(InvoiceTable &table)
{
    std::vector<int> rows;
    for (int row = 0; row < table.rows(); ++row) {
        if (table.rowVisible(row) && table.cellInteger(colReaDatev_KZ, row) < 2)
            rows.push_back(row);
    }
    return rows;
}

// The line work of the run into three files of dir, which the floor then writes again.
double lineWriting(Session &session, const std::vector<int> &rows, const QString &dir, QList<QString> &files)
{
    files = {dir + QStringLiteral("/posting.csv"), dir + QStringLiteral("/address.csv"),
        dir + QStringLiteral("/protocol.txt")};
    TTxtFile posting(files[0]);
    TTxtFile address(files[1]);
    TTxtFile protocol(files[2]);
    for (TTxtFile *file : {&posting, &address, &protocol})
        file->SetTextBuf(64 * 1024);
    const InvoiceTable &table = session.table();
    QElapsedTimer timer;
    timer.start();
    posting.ReWrite();
    address.ReWrite();
    protocol.ReWrite();
    for (int row : rows) {
        const TBuchungRec buchung = BuildBuchung(table, row, session.settings(), session.automaticAccounts());
        const TAdressRec adresse = BuildAdresse(table, row);
        posting.WriteLn(BuchungRecToLine(buchung));
        address.WriteLn(AdressRecToLine(adresse));
        protocol.WriteLn(BuchungProtocolLine(table, row));
        for (const QString &finding : DatevCheck(buchung, adresse))
            protocol.WriteLn(finding);
    }
    posting.Sync();
    address.Sync();
    posting.Close();
    address.Close();
    protocol.Close();
    return seconds(timer);
}

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same bytes, line by line, through one buffered stream.
double writeFloor(const QList<QString> &files, const QString &fileName, qint64 &bytes)
{
    QList<QByteArray> contents;
    for (const QString &file : files)
        contents << readAll(file);
    std::vector<QByteArrayView> lines;
    for (const QByteArray &content : std::as_const(contents)) {
        for (qsizetype start = 0; start < content.size();) {
            qsizetype end = content.indexOf("\r\n", start);
            end = end < 0 ? content.size() : end + 2;
            lines.emplace_back(content.constData() + start, end - start);
            start = end;
        }
    }
    QElapsedTimer timer;
    timer.start();
    std::ofstream out(QFile::encodeName(fileName).constData(), std::ios::binary);
    for (QByteArrayView line : lines)
        out.write(line.data(), line.size());
    out.close();
    const double elapsed = seconds(timer);
    bytes = 0;
    for (QByteArrayView line : lines)
        bytes += line.size();
    return elapsed;
}

// The flags of the rows in one transaction, on the data in dataDir.
double flagTransaction(const QString &dataDir, const InvoiceTable &table, const std::vector<int> &rows)
{
    KalmoraDatabase db;
    if (db.OpenREA(dataDir) != 0)
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (BtrBeginTransaction() != 0)
        return -1;
    for (int row : rows) {
        if (db.GetDirectREA(std::uint32_t(table.cellInteger(colReaPosition, row))) != 0)
            return -1;
        db.REA.record.Datev_KZ = 2;
        if (db.UpdateREA() != 0)
            return -1;
    }
    if (BtrEndTransaction() != 0)
        return -1;
    return seconds(timer);
}

SizeFigures measure(const QString &root, int size, char direction)
{
    SizeFigures f;
    f.size = size;
    const QString pristine = demoData(root, 2 * size, direction);
    QTemporaryDir work;
    const QString dataDir = work.filePath(QStringLiteral("data"));
    copyData(pristine, dataDir);
    BenchSession s(dataDir, work.filePath(QStringLiteral("session")), direction);
    Session &session = *s.session;
    session.setPeriod(QDate(DemoYear, 1, 1), QDate(DemoYear, 12, 31));
    if (!session.btnOpenDBClick()) {
        std::fprintf(stderr, "Rechnungen öffnen failed on %s\n", qPrintable(dataDir));
        return f;
    }
    f.rows = session.table().rows();
    const std::vector<int> rows = exportableRows(session.table());

    QElapsedTimer timer;
    timer.start();
    session.LoadReaJahr(DemoYear, direction);
    session.ActionBtnFilterExecute();
    f.reload = seconds(timer);

    QList<QString> files;
    f.lines = lineWriting(session, rows, work.path(), files);
    writeFloor(files, work.filePath(QStringLiteral("floor-warm.bin")), f.bytes);
    f.floor = writeFloor(files, work.filePath(QStringLiteral("floor.bin")), f.bytes);

    const QString flagData = work.filePath(QStringLiteral("flagdata"));
    copyData(pristine, flagData);
    f.flags = flagTransaction(flagData, session.table(), rows);

    timer.restart();
    const ExportResult result = session.btnDatevClick();
    f.run = seconds(timer);
    if (!result.error.isEmpty())
        std::fprintf(stderr, "export: %s\n", qPrintable(result.error));
    f.exported = result.exported;
    if (s.feedback.messages > 1) // the closing summary is one
        std::fprintf(stderr, "  %d message(s) during the run\n", s.feedback.messages);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    pinGermanLocale();
    const QStringList args = app.arguments();
    const std::vector<int> sizes = sizesFrom(args, {10000, 100000});
    const char direction = optionValue(args, QStringLiteral("--direction"), QStringLiteral("A")).at(0).toLatin1();
    QTemporaryDir temporary;
    const QString root = optionValue(args, QStringLiteral("--data"), temporary.path());
    std::printf("bench_export: direction %c, demo years %d-%d, period the year %d\n", direction, DemoYear, DemoYear + 1,
        DemoYear);
    std::fflush(stdout);

    std::vector<SizeFigures> all;
    for (int size : sizes) {
        all.push_back(measure(root, size, direction));
        const SizeFigures &f = all.back();
        std::printf("  %d: rows %d, exported %d, %lld bytes of lines\n", f.size, f.rows, f.exported,
            static_cast<long long>(f.bytes));
        std::fflush(stdout);
    }
    std::printf("\n    size exported  run[s] reload[s] export[s] us/inv lines[s] floor[s] lines/fl flags[s]\n");
    for (const SizeFigures &f : all) {
        const double withoutReload = f.run - f.reload;
        std::printf("%8d %8d %7.2f %9.2f %9.2f %6.1f %8.3f %8.4f %7.1fx %8.3f\n", f.size, f.exported, f.run, f.reload,
            withoutReload, withoutReload / f.exported * 1e6, f.lines, f.floor, f.lines / f.floor, f.flags);
    }
    std::printf("\nrun = whole btnDatevClick; reload = LoadReaJahr + filter timed alone; export = run - reload\n"
                "(us/inv per exported invoice); lines = building, checking and writing both files and the\n"
                "protocol lines, one sync at the end; floor = the same bytes line by line into one buffered\n"
                "std::ofstream; flags = the flag transaction alone on a copy of the data (durable commit).\n");
    return 0;
}
