#pragma once
// Shared pieces of the session benchmarks: demo data of one direction, a headless session on it
// with a period that shows every invoice, timing and memory helpers.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "app/Session.h"
#include "app/UserFeedback.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"
#include "settings/Regional.h"
#include "source/DemoData.h"

namespace bench {

constexpr int DemoYear = 2024;

// Messages and errors go to stderr and are counted (a benchmark with messages is suspect); the
// export's closing information is only counted.
class QuietFeedback : public UserFeedback {
public:
    void showMessage(const QString &text) override { note("Meldung", text); }
    void showInfo(const QString &) override { ++messages; }
    void showError(const QString &text) override { note("Fehler", text); }
    int messages = 0;

private:
    void note(const char *kind, const QString &text)
    {
        ++messages;
        std::fprintf(stderr, "  [%s] %s\n", kind, qPrintable(text.left(200)));
    }
};

inline double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// CPU time of this process (user and system), steadier than wall time on a shared machine.
inline double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// "--sizes 10000,100000" or the defaults.
inline std::vector<int> sizesFrom(const QStringList &args, std::vector<int> defaults)
{
    const qsizetype at = args.indexOf(QStringLiteral("--sizes"));
    if (at < 0 || at + 1 >= args.size())
        return defaults;
    std::vector<int> sizes;
    for (const QString &part : args[at + 1].split(u','))
        sizes.push_back(part.toInt());
    return sizes;
}

inline QString optionValue(const QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// Demo data of n invoices of one direction under root; made once and kept for later runs.
inline QString demoData(const QString &root, int n, char direction)
{
    const QString dir = QDir(root).filePath(QStringLiteral("demo-%1-%2").arg(n).arg(QLatin1Char(direction)));
    if (QFileInfo::exists(QDir(dir).filePath(QStringLiteral("KL_REA_1.DAT"))))
        return dir;
    QElapsedTimer timer;
    timer.start();
    DemoOptions options {n, DemoYear, 1};
    options.direction = direction;
    MakeDemoData(dir, options);
    std::printf("  (demo data of %d invoices made in %.1f s)\n", n, seconds(timer));
    std::fflush(stdout);
    return dir;
}

// Copies the four data files (the export changes the invoice file).
inline void copyData(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList({QStringLiteral("KL_*")}, QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// The resident set of this process now, in kB.
inline long currentRssKb()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(status);
    return kb;
}

// A session as the window has it after start-up, on dataDir, with the period of both demo years.
struct BenchSession {
    BenchSession(const QString &dataDir, const QString &workDir, char direction)
    {
        QDir().mkpath(workDir + QStringLiteral("/datev"));
        QDir().mkpath(workDir + QStringLiteral("/protokoll"));
        store.setFileName(workDir + QStringLiteral("/BELEXA.INI"));
        InitIniRecord(settings);
        ReadIniRecord(store, settings);
        settings.MasterPfad = dataDir;
        settings.ExportPfad = workDir + QStringLiteral("/datev");
        settings.ProtPfad = workDir + QStringLiteral("/protokoll");
        settings.Berater = QStringLiteral("1001");
        settings.Mandant = QStringLiteral("1");
        settings.Jahr = DemoYear;
        settings.Monat = 1;
        settings.EA_Kennung = direction;
        session = std::make_unique<Session>(store, settings, feedback);
        session->setPeriod(QDate(DemoYear, 1, 1), QDate(DemoYear + 1, 12, 31));
    }
    IniStore store;
    TIniRecord settings;
    QuietFeedback feedback;
    std::unique_ptr<Session> session;
};

inline void pinGermanLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace bench
