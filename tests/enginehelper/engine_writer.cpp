// Rewrites every record of an engine file with the next generation number, pass after pass,
// until it is killed; tst_engine_crash kills it. Prints "ready" once the first pass (or the
// reading) is done. Modes (third argument):
//   update       each Update is its own write (default)
//   transaction  each pass is one engine transaction
//   hold         one pass and one more record inside a transaction that is never ended
//   pass         one pass of generation 1, then it ends by itself
//   read         reads every record inside a concurrent transaction that is never ended
#include "support/BtrTestFile.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstring>

namespace {

bool rewriteAll(TestBtrFile &file, int recordLength, std::uint32_t generation)
{
    QByteArray record;
    QByteArray key;
    for (std::int16_t status = file.get(Btr::OpGetFirst, record, key, 0, recordLength); status == 0;
         status = file.get(Btr::OpGetNext, record, key, 0, recordLength)) {
        for (int offset = 4; offset + 4 <= recordLength; offset += 4)
            std::memcpy(record.data() + offset, &generation, 4);
        if (file.call(Btr::OpUpdate, record, key, 0) != 0)
            return false;
    }
    return true;
}

void ready()
{
    std::puts("ready");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int recordLength = std::atoi(argv[2]);
    const QByteArray mode = argc > 3 ? QByteArray(argv[3]) : QByteArray("update");
    TestBtrFile file;
    if (file.open(QString::fromLocal8Bit(argv[1])) != 0)
        return 1;
    if (mode == "hold") {
        if (testTransaction(Btr::OpBeginTransaction) != 0 || !rewriteAll(file, recordLength, 1))
            return 1;
        QByteArray extra(recordLength, '\1');
        QByteArray key;
        if (file.call(Btr::OpInsert, extra, key, 0) != 0)
            return 1;
        ready();
        for (;;)
            QThread::sleep(1);
    }
    if (mode == "pass")
        return rewriteAll(file, recordLength, 1) ? 0 : 1;
    if (mode == "read") {
        QByteArray record;
        QByteArray key;
        std::int16_t status = testTransaction(Btr::OpBeginTransaction + Btr::ConcurrentTransaction);
        for (status = status ? status : file.get(Btr::OpGetFirst, record, key, 0, recordLength); status == 0;)
            status = file.get(Btr::OpGetNext, record, key, 0, recordLength);
        if (status != Btr::StatusEndOfFile)
            return 1;
        ready();
        for (;;)
            QThread::sleep(1);
    }
    const bool transactions = mode == "transaction";
    for (std::uint32_t generation = 1;; ++generation) {
        if (transactions && testTransaction(Btr::OpBeginTransaction) != 0)
            return 1;
        if (!rewriteAll(file, recordLength, generation))
            return 1;
        if (transactions && testTransaction(Btr::OpEndTransaction) != 0)
            return 1;
        if (generation == 1)
            ready();
    }
}
