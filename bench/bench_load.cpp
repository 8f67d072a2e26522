// Loading the year and the filter run on demo data of one direction: LoadReaJahr (engine, joins,
// table), ActionBtnFilterExecute, the peak memory of a headless "Rechnungen öffnen" in a child
// process, and as the floor the same rows read by one SQL join over the same SQLite files. The
// engine's share is shown by the same five requests per invoice without the table.
// The machine is shared: the loads and the floor are timed three times each, the best counts.
//
// Usage: bench_load [--sizes 10000,100000,300000] [--direction A|E] [--data DIR]
//   --data keeps the demo data in DIR for later runs (default: a temporary folder).
// Internal: bench_load --child DATADIR WORKDIR DIRECTION
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "source/BtrCall.h"
#include "source/KalmoraFiles.h"
#include "source/KalmoraRecords.h"

namespace {

using namespace bench;

struct ChildFigures {
    long rssBeforeKb = -1;
    long rssAfterKb = -1;
    long maxRssKb = -1;
    int rows = 0;
};

// The headless load in a process of its own, so its peak resident set is its own.
int runChild(const QString &dataDir, const QString &workDir, char direction)
{
    BenchSession s(dataDir, workDir, direction);
    const long before = currentRssKb();
    if (!s.session->btnOpenDBClick())
        return 1;
    std::printf("%ld %ld %d\n", before, currentRssKb(), s.session->table().rows());
    return 0;
}

ChildFigures measureChild(const QString &dataDir, const QString &workDir, char direction)
{
    ChildFigures figures;
    int fds[2];
    if (pipe(fds) != 0)
        return figures;
    const QByteArray data = QFile::encodeName(dataDir);
    const QByteArray work = QFile::encodeName(workDir);
    const char dir[2] = {direction, 0};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/proc/self/exe", "bench_load", "--child", data.constData(), work.constData(), dir, nullptr);
        _exit(127);
    }
    close(fds[1]);
    QByteArray output;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, n);
    close(fds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return figures;
    std::sscanf(output.constData(), "%ld %ld %d", &figures.rssBeforeKb, &figures.rssAfterKb, &figures.rows);
    figures.maxRssKb = usage.ru_maxrss;
    return figures;
}

struct FloorFigures {
    double seconds = 0;
    double cpu = 0;
    int rows = 0;
    int journal = 0;
    int documents = 0;
    int addresses = 0;
    QByteArray hash; // of every row's position and four records
};

// What a row of the load reads: the position and the four records (all zero where a lookup
// found nothing), hashed so the engine's rows and the floor's can be compared byte for byte.
struct RowHash {
    QCryptographicHash hash {QCryptographicHash::Sha256};
    void add(std::uint32_t position, const TReaRecord &rea, const TJouRecord &jou, const TFktRecord &fkt,
        const TAdrRecord &adr)
    {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&position), sizeof position));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&rea), sizeof rea));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&jou), sizeof jou));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&fkt), sizeof fkt));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&adr), sizeof adr));
    }
    QByteArray hex() const { return hash.result().toHex().left(16); }
};

// One statement: every invoice of the direction from 1 January on in key 2 order, with the
// journal, document and address record as loading finds them (key columns of the engine's files).
FloorFigures sqlFloor(const QString &dataDir, char direction, bool hashRows)
{
    FloorFigures figures;
    RowHash rows;
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    const char *files[][2]
        = {{"rea", "KL_REA_1.DAT"}, {"jou", "KL_JOU_1.DAT"}, {"fkt", "KL_FKT_1.DAT"}, {"adr", "KL_ADR_1.DAT"}};
    for (const auto &file : files) {
        const QByteArray sql = "ATTACH DATABASE '" + QFile::encodeName(QDir(dataDir).filePath(QLatin1String(file[1])))
            + "' AS " + file[0];
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_stmt *statement = nullptr;
    const int prepared = sqlite3_prepare_v2(db,
        "SELECT r.data, j.data, f.data, a.data, r.pos FROM rea.records AS r"
        " LEFT JOIN jou.records AS j ON j.k3 = substr(r.data, 18, 10)"
        " LEFT JOIN fkt.records AS f ON f.k6 = substr(j.data, 15, 11)"
        " LEFT JOIN adr.records AS a"
        "   ON a.k0 = CAST(?2 || rtrim(CAST(substr(r.data, 72, 15) AS TEXT)) || X'0000' AS BLOB)"
        " WHERE r.k2 >= ?1 AND substr(r.data, 13, 1) = ?3 ORDER BY r.k2, r.pos",
        -1, &statement, nullptr);
    if (prepared != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return figures;
    }
    const std::uint8_t fromKey[4] = {std::uint8_t(DemoYear >> 8), std::uint8_t(DemoYear & 0xff), 1, 1};
    const char type = direction == 'A' ? 'D' : 'K';
    sqlite3_bind_blob(statement, 1, fromKey, 4, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, &type, 1, SQLITE_STATIC);
    sqlite3_bind_blob(statement, 3, &direction, 1, SQLITE_STATIC);

    // The same record buffers the requests fill.
    static TReaRecord rea;
    static TJouRecord jou;
    static TFktRecord fkt;
    static TAdrRecord adr;
    // As a request does: the record zeroed first, so a lookup without result leaves zeroes.
    const auto take = [&](int column, void *record, std::size_t size) {
        std::memset(record, 0, size);
        const void *blob = sqlite3_column_blob(statement, column);
        const auto length = std::size_t(sqlite3_column_bytes(statement, column));
        if (blob == nullptr)
            return 0;
        std::memcpy(record, blob, std::min(size, length));
        return 1;
    };
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        take(0, &rea, sizeof rea);
        figures.journal += take(1, &jou, sizeof jou);
        figures.documents += take(2, &fkt, sizeof fkt);
        figures.addresses += take(3, &adr, sizeof adr);
        const auto position = std::uint32_t(sqlite3_column_int64(statement, 4));
        ++figures.rows;
        if (hashRows)
            rows.add(position, rea, jou, fkt, adr);
    }
    figures.seconds = seconds(timer);
    figures.cpu = cpuSeconds() - cpuStart;
    if (hashRows)
        figures.hash = rows.hex();
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return figures;
}

// The requests of LoadReaJahr and appendInvoiceRow, in the same order, without the table, inside
// the load's read transaction. With hashRows (an untimed run), the rows are hashed as the floor's.
double engineOnly(const QString &dataDir, char direction, int &rows, QByteArray *hash = nullptr)
{
    KalmoraDatabase db;
    if (db.OpenREA(dataDir) != 0 || db.OpenJOU(dataDir) != 0 || db.OpenADR(dataDir) != 0 || db.OpenFKT(dataDir) != 0)
        return 0;
    RowHash rowHash;
    QElapsedTimer timer;
    timer.start();
    const TReadTransaction reading;
    db.StatusRea();
    const TBtrDate key {1, 1, std::uint16_t(DemoYear)};
    rows = 0;
    for (std::int16_t status = db.GetGreaterEqualREA(2, key); status == 0; status = db.GetNextREA(key)) {
        if (db.REA.record.EA_KZ != direction)
            continue;
        ++rows;
        std::uint32_t position = 0;
        db.GetPositionREA(position);
        db.GetEqualJOU(3, MakeJouKey(FixedText(db.REA.record.RechnungNr)));
        db.GetEqualFKT(6, MakeFktKey(QByteArrayView(db.JOU.record.Projekt, sizeof db.JOU.record.Projekt)));
        db.GetEqualADR(direction == 'A' ? 'D' : 'K', AdrAccountFromKundeNr(FixedText(db.REA.record.KundeNr)));
        if (hash != nullptr)
            rowHash.add(position, db.REA.record, db.JOU.record, db.FKT.record, db.ADR.record);
    }
    if (hash != nullptr)
        *hash = rowHash.hex();
    return seconds(timer);
}

// Every cell of the loaded table, so two builds' tables can be compared by one line of output.
QByteArray tableHash(InvoiceTable &table)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < InvoiceColumnCount; ++column) {
            const QByteArrayView cell = table.cellUtf8(column, row);
            const auto size = std::uint32_t(cell.size());
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
            hash.addData(cell);
        }
    }
    return hash.result().toHex().left(16);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct SizeFigures {
    int size = 0;
    int rows = 0;
    double open = 0;
    double load = 0;
    double loadCpu = 0;
    double engine = 0;
    int engineRows = 0;
    double filterFirst = 0;
    double filterMedian = 0;
    FloorFigures floor;
    ChildFigures child;
    QByteArray engineHash;
    QByteArray tableHash;
};

SizeFigures measure(const QString &root, int size, char direction)
{
    SizeFigures f;
    f.size = size;
    const QString dataDir = demoData(root, size, direction);
    QTemporaryDir work;

    {
        BenchSession s(dataDir, work.filePath(QStringLiteral("session")), direction);
        QElapsedTimer timer;
        timer.start();
        if (!s.session->btnOpenDBClick()) {
            std::fprintf(stderr, "Rechnungen öffnen failed on %s\n", qPrintable(dataDir));
            return f;
        }
        f.open = seconds(timer);
        // Later loads run on warm files, as the floor below does.
        for (int i = 0; i < 3; ++i) {
            timer.restart();
            const double cpuStart = cpuSeconds();
            s.session->LoadReaJahr(DemoYear, direction);
            const double cpu = cpuSeconds() - cpuStart;
            f.load = i == 0 ? seconds(timer) : std::min(f.load, seconds(timer));
            f.loadCpu = i == 0 ? cpu : std::min(f.loadCpu, cpu);
        }
        f.rows = s.session->table().rows();
        f.tableHash = tableHash(s.session->table());
        std::vector<double> filters;
        for (int i = 0; i < 5; ++i) {
            timer.restart();
            s.session->ActionBtnFilterExecute();
            filters.push_back(seconds(timer));
        }
        f.filterFirst = filters.front();
        f.filterMedian = median(filters);
        if (s.feedback.messages > 0)
            std::fprintf(stderr, "  %d message(s) during the load\n", s.feedback.messages);
    }
    // Untimed: the rows of both sides, byte for byte.
    f.floor.hash = sqlFloor(dataDir, direction, true).hash;
    int hashedRows = 0;
    engineOnly(dataDir, direction, hashedRows, &f.engineHash);
    double floorCpu = 0;
    for (int i = 0; i < 3; ++i) {
        const FloorFigures floor = sqlFloor(dataDir, direction, false);
        floorCpu = i == 0 ? floor.cpu : std::min(floorCpu, floor.cpu);
        if (i == 0 || floor.seconds < f.floor.seconds)
            f.floor = FloorFigures {
                floor.seconds, 0, floor.rows, floor.journal, floor.documents, floor.addresses, f.floor.hash};
        const double engine = engineOnly(dataDir, direction, f.engineRows);
        f.engine = i == 0 ? engine : std::min(f.engine, engine);
    }
    f.floor.cpu = floorCpu;
    f.child = measureChild(dataDir, work.filePath(QStringLiteral("child")), direction);
    return f;
}

void printRow(const SizeFigures &f, double baseRate)
{
    const double perRowUs = f.load / f.rows * 1e6;
    std::printf("%8d %8d %8.3f %8.3f %9.0f %8.3f %6.2fx %6.2fx %9.3f %6.2fx %7.1f %7.2f %10.1f %8.1f %8.1f %8.1f\n",
        f.size, f.rows, f.open, f.load, f.rows / f.load, f.floor.seconds, f.load / f.floor.seconds,
        f.loadCpu / f.floor.cpu, f.engine, f.engine / f.floor.seconds, perRowUs,
        baseRate > 0 ? perRowUs / baseRate : 1.0, f.filterMedian * 1e3, f.child.rssBeforeKb / 1024.0,
        f.child.rssAfterKb / 1024.0, f.child.maxRssKb / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    pinGermanLocale();
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3], args[4].at(0).toLatin1());

    const std::vector<int> sizes = sizesFrom(args, {10000, 100000, 300000});
    const char direction = optionValue(args, QStringLiteral("--direction"), QStringLiteral("A")).at(0).toLatin1();
    QTemporaryDir temporary;
    const QString root = optionValue(args, QStringLiteral("--data"), temporary.path());
    std::printf("bench_load: direction %c, demo years %d-%d, engine %s\n", direction, DemoYear, DemoYear + 1,
        qPrintable(BtrBackendDescription()));
    std::fflush(stdout);

    std::vector<SizeFigures> all;
    for (int size : sizes) {
        all.push_back(measure(root, size, direction));
        const SizeFigures &f = all.back();
        std::printf("  %d: rows %d, floor rows %d (journal %d, documents %d, addresses %d), engine rows %d, "
                    "first filter %.1f ms\n",
            f.size, f.rows, f.floor.rows, f.floor.journal, f.floor.documents, f.floor.addresses, f.engineRows,
            f.filterFirst * 1e3);
        std::printf("     rows of engine %s, floor %s: %s; table %s\n", f.engineHash.constData(),
            f.floor.hash.constData(), f.engineHash == f.floor.hash ? "identical" : "DIFFERENT",
            f.tableHash.constData());
        std::fflush(stdout);
    }
    std::printf(
        "\n    size     rows  open[s]  load[s]   rows/s floor[s]  ratio    cpu engine[s] eng/fl  us/row  growth "
        "filter[ms] rss0[MB] rss1[MB] peak[MB]\n");
    const double baseRate = all.empty() || all.front().rows == 0 ? 0 : all.front().load / all.front().rows * 1e6;
    for (const SizeFigures &f : all)
        printRow(f, baseRate);
    std::printf("\nopen = btnOpenDBClick (open, first load, filter); load = best of three further LoadReaJahr;\n"
                "ratio = load/floor (floor: best of three); cpu = the same ratio of CPU times (best of three each);\n"
                "engine = the load's engine requests alone (best of three), eng/fl = engine/floor; growth = us/row "
                "against the first size; filter = median of 5 runs;\n"
                "rss0/rss1 = resident set of the child before/after its headless open, peak = its ru_maxrss.\n");
    return 0;
}
