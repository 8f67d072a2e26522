// "DATEV Export" on demo data of one direction, every invoice shown: the whole btnDatevClick, the
// reload it ends with (LoadReaJahr + filter, timed alone), the line writing without the flag
// write-back (the session's own WriteBuchung/WriteAdresse, check and per-invoice flush), and as
// the floor the same bytes (both export files and the run's protocol lines) written line by line
// into one buffered std::ofstream.
//
// Usage: bench_export [--sizes 10000,100000,300000] [--direction A|E] [--data DIR]
//   --data keeps the pristine demo data in DIR for later runs; every run exports a copy.
#include <QCoreApplication>
#include <QFile>
#include <fstream>

#include "BenchSupport.h"
#include "datev/DatevCheck.h"
#include "textfile/TxtFile.h"

namespace {

using namespace bench;

struct SizeFigures {
    int size = 0;
    int rows = 0;
    int exportable = 0;
    int exported = 0;
    double reload = 0;
    double lines = 0;
    double linesOneFlush = 0;
    double run = 0;
    double floor = 0;
    qint64 bytes = 0;
};

int countExportable(InvoiceTable &table)
{
    int count = 0;
    for (int row = 0; row < table.rows(); ++row)
        count += table.rowVisible(row) && table.cellInteger(colReaDatev_KZ, row) < 2;
    return count;
}

// exportRow of the session without UpdateDatevKz: build, write, check, flush per invoice (or,
// to show what the flushes cost, once at the end).
double lineWriting(Session &session, bool flushEach)
{
    TTxtFile &posting = session.postingChannel();
    TTxtFile &address = session.addressChannel();
    InvoiceTable &table = session.table();
    QElapsedTimer timer;
    timer.start();
    posting.ReWrite();
    address.ReWrite();
    for (int row = 0; row < table.rows(); ++row) {
        if (!table.rowVisible(row))
            continue;
        table.setSelectedRow(row);
        if (table.cellInteger(colReaDatev_KZ, row) >= 2)
            continue;
        const TBuchungRec buchung = session.WriteBuchung(row);
        const TAdressRec adresse = session.WriteAdresse(row);
        for (const QString &finding : DatevCheck(buchung, adresse))
            session.protocolChannel().WriteLn(finding);
        if (flushEach) {
            posting.Flush();
            address.Flush();
        }
    }
    posting.Close();
    address.Close();
    session.protocolChannel().Flush();
    return seconds(timer);
}

QByteArray readFrom(const QString &fileName, qint64 offset = 0)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(offset);
    return file.readAll();
}

// The same bytes, line by line, through one buffered stream.
double writeFloor(const QList<QByteArray> &contents, const QString &fileName, qint64 &bytes)
{
    std::vector<QByteArrayView> lines;
    for (const QByteArray &content : contents) {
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

SizeFigures measure(const QString &root, int size, char direction)
{
    SizeFigures f;
    f.size = size;
    const QString pristine = demoData(root, size, direction);
    QTemporaryDir work;
    const QString dataDir = work.filePath(QStringLiteral("data"));
    copyData(pristine, dataDir);
    BenchSession s(dataDir, work.filePath(QStringLiteral("session")), direction);
    Session &session = *s.session;
    if (!session.btnOpenDBClick()) {
        std::fprintf(stderr, "Rechnungen öffnen failed on %s\n", qPrintable(dataDir));
        return f;
    }
    f.rows = session.table().rows();
    f.exportable = countExportable(session.table());

    QElapsedTimer timer;
    timer.start();
    session.LoadReaJahr(DemoYear, direction);
    session.ActionBtnFilterExecute();
    f.reload = seconds(timer);

    f.linesOneFlush = lineWriting(session, false);
    f.lines = lineWriting(session, true);

    const QString protocolFile = session.protocolChannel().GetFileName();
    const qint64 protocolBefore = QFileInfo(protocolFile).size();
    timer.restart();
    const ExportResult result = session.btnDatevClick();
    f.run = seconds(timer);
    if (!result.error.isEmpty())
        std::fprintf(stderr, "export: %s\n", qPrintable(result.error));
    f.exported = result.exported;

    const QList<QByteArray> contents
        = {readFrom(result.postingFile), readFrom(result.addressFile), readFrom(protocolFile, protocolBefore)};
    writeFloor(contents, work.filePath(QStringLiteral("floor-warm.bin")), f.bytes);
    f.floor = writeFloor(contents, work.filePath(QStringLiteral("floor.bin")), f.bytes);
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
    const std::vector<int> sizes = sizesFrom(args, {10000, 100000, 300000});
    const char direction = optionValue(args, QStringLiteral("--direction"), QStringLiteral("A")).at(0).toLatin1();
    QTemporaryDir temporary;
    const QString root = optionValue(args, QStringLiteral("--data"), temporary.path());
    std::printf(
        "bench_export: direction %c, demo years %d-%d, every invoice shown\n", direction, DemoYear, DemoYear + 1);
    std::fflush(stdout);

    std::vector<SizeFigures> all;
    for (int size : sizes) {
        all.push_back(measure(root, size, direction));
        const SizeFigures &f = all.back();
        std::printf("  %d: rows %d, exportable %d, exported %d, %lld bytes written\n", f.size, f.rows, f.exportable,
            f.exported, static_cast<long long>(f.bytes));
        std::fflush(stdout);
    }
    std::printf("\n    size exported  run[s] reload[s] export[s]   inv/s us/inv lines[s] lines1[s] floor[s] lines/fl "
                "lines1/fl export/fl\n");
    for (const SizeFigures &f : all) {
        const double withoutReload = f.run - f.reload;
        std::printf("%8d %8d %7.2f %9.2f %9.2f %7.0f %6.1f %8.3f %9.3f %8.4f %7.1fx %8.1fx %8.1fx\n", f.size,
            f.exported, f.run, f.reload, withoutReload, f.exported / withoutReload, withoutReload / f.exported * 1e6,
            f.lines, f.linesOneFlush, f.floor, f.lines / f.floor, f.linesOneFlush / f.floor, withoutReload / f.floor);
    }
    std::printf("\nrun = whole btnDatevClick; reload = LoadReaJahr + filter timed alone; export = run - reload;\n"
                "inv/s and us/inv of the export without the reload; lines = the run's line writing without the\n"
                "flag write-back (flush per invoice as the run does); lines1 = the same with one flush at the end;\n"
                "floor = the run's bytes (both files and its protocol lines) written line by line into one\n"
                "buffered std::ofstream.\n");
    return 0;
}
