// make-demo speed: generating the records alone, and writing them through the engine.
// Usage: bench_makedemo [invoices] (default 100000)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "source/DemoData.h"

namespace {
// Counts every record the generator hands over, the same way for all four record types, without
// storing or writing any.
class CountingSink : public KalmoraRecordSink {
public:
    void add(const TAdrRecord &) override { ++records; }
    void add(const TReaRecord &) override { ++records; }
    void add(const TJouRecord &) override { ++records; }
    void add(const TFktRecord &) override { ++records; }
    long records = 0;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument is the number of invoices; text that is not a number gives 0 from toInt.
    const int invoices = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const DemoOptions options {invoices, 2024, 1};
    QTextStream out(stdout);

    QElapsedTimer timer;
    timer.start();
    CountingSink sink;
    // Timed alone, so the gap to the second timing is what writing the files adds.
    GenerateDemoData(options, sink);
    const double generate = double(timer.nsecsElapsed()) / 1e9;
    out << "invoices: " << invoices << ", records: " << sink.records << Qt::endl;
    out << "generate only: " << generate << " s" << Qt::endl;

    QTemporaryDir tmp;
    timer.restart();
    MakeDemoData(tmp.filePath(QStringLiteral("demo")), options);
    const double total = double(timer.nsecsElapsed()) / 1e9;
    // Records per second divides the count from the generate-only pass by the time of the write
    // pass.
    out << "make-demo (files through BtrCall): " << total << " s, " << double(sink.records) / total << " records/s"
        << Qt::endl;
    return 0;
}
