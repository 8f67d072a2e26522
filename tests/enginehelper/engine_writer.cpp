// Rewrites every record of a crash-test file with the next generation number, pass after
// pass, until it is killed. Prints "ready" once the first pass is done.
#include "support/BtrTestFile.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int recordLength = std::atoi(argv[2]);
    TestBtrFile file;
    if (file.open(QString::fromLocal8Bit(argv[1])) != 0)
        return 1;
    for (std::uint32_t generation = 1;; ++generation) {
        QByteArray record;
        QByteArray key;
        for (std::int16_t status = file.get(Btr::OpGetFirst, record, key, 0, recordLength); status == 0;
             status = file.get(Btr::OpGetNext, record, key, 0, recordLength)) {
            for (int offset = 4; offset + 4 <= recordLength; offset += 4)
                std::memcpy(record.data() + offset, &generation, 4);
            if (file.call(Btr::OpUpdate, record, key, 0) != 0)
                return 1;
        }
        if (generation == 1) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
