// Engine throughput: Get Equal and Get Next through BtrCall against the same lookups done
// directly with prepared SQLite statements on the same file (the floor); then the flag
// write-back of the DATEV export (Get Direct, Update, Get Direct) on an invoice file with
// Kalmora's own file definition.
#include "engine/BtrApi.h"
#include "source/BtrCall.h"
#include "source/KalmoraFileDefs.h"
#include "source/KalmoraRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

// Each record keeps its id in the first four bytes (key 0), a 15-byte string from zero-based byte
// 17 (key 1) and the Date at DateOffset (key 2); build fills the other bytes with letters.
constexpr int RecordLength = 220;
// Zero-based, as memcpy uses it; the key spec below adds one because its positions count from 1,
// so key 2 starts at position 14 and covers bytes 13 to 16.
constexpr int DateOffset = 13;

// Four bytes with no padding, copied as they are into records and Get Equal keys, so the engine's
// DATE key reads day, month and year in this order and in the machine's byte order.
struct Date {
    std::uint8_t day;
    std::uint8_t month;
    std::uint16_t year;
};

// Day number index / 250 becomes day 1 to 28, month 1 to 12, year from 2020 (336 = 28 × 12 days a
// year); for example index 100000 gives day number 400, so 9.3.2021.
Date dateOf(int index)
{
    // About 250 invoices a day, so key 2 carries long runs of duplicates as in a real book.
    const int day = index / 250;
    return {static_cast<std::uint8_t>(day % 28 + 1), static_cast<std::uint8_t>(day / 28 % 12 + 1),
        static_cast<std::uint16_t>(2020 + day / 336)};
}

// The create buffer is the FileSpec followed directly by the KeySpec array, and keyCount must
// match the three entries appended.
QByteArray invoiceFileSpec()
{
    Btr::FileSpec file {};
    file.recordLength = RecordLength;
    file.pageSize = 4096;
    file.keyCount = 3;
    QByteArray createBuffer(reinterpret_cast<const char *>(&file), sizeof file);
    const Btr::KeySpec keys[] = {{1, 4, Btr::KeyExtendedType, 0, Btr::TypeUnsignedBinary, 0, 0, 0, 0},
        {18, 15, Btr::KeyExtendedType | Btr::KeyDuplicates | Btr::KeyModifiable, 0, Btr::TypeString, 0, 0, 0, 0},
        {DateOffset + 1, 4, Btr::KeyExtendedType | Btr::KeyDuplicates | Btr::KeyModifiable, 0, Btr::TypeDate, 0, 0, 0,
            0}};
    createBuffer.append(reinterpret_cast<const char *>(keys), sizeof keys);
    return createBuffer;
}

// Every call takes a fresh value from MakeClientId and passes it with the operation to BtrCall.
std::int16_t call(std::uint16_t operation, std::uint8_t *positionBlock, void *data, std::uint16_t length, void *key,
    std::int8_t keyNumber)
{
    TClientId clientId = MakeClientId();
    return BtrCall(operation, positionBlock, data, length, key, keyNumber, clientId);
}

// Creates, opens, fills and closes the file at path, returning false at the first nonzero status;
// the file is closed only on success.
bool build(const QString &path, int count)
{
    QByteArray createBuffer = invoiceFileSpec();
    QByteArray name = QFile::encodeName(path);
    // The file name goes in the key buffer, padded with zero bytes to its full length.
    name.resize(Btr::KeyBufferLength, '\0');
    std::uint8_t positionBlock[Btr::PositionBlockSize] = {};
    if (call(Btr::OpCreate, positionBlock, createBuffer.data(), static_cast<std::uint16_t>(createBuffer.size()),
            name.data(), 0)
        != 0)
        return false;
    std::uint8_t openData[255] = {};
    if (call(Btr::OpOpen, positionBlock, openData, 255, name.data(), 0) != 0)
        return false;
    // A fixed seed makes every run build the same contents.
    std::mt19937 random(7);
    std::uint8_t record[RecordLength];
    std::uint8_t key[Btr::KeyBufferLength];
    for (int i = 0; i < count; ++i) {
        for (std::uint8_t &byte : record)
            byte = static_cast<std::uint8_t>('A' + random() % 26);
        const auto id = static_cast<std::uint32_t>(i + 1);
        // Ids 1 to count in native byte order, unique for the unsigned binary key 0.
        std::memcpy(record, &id, 4);
        const Date date = dateOf(i);
        std::memcpy(record + DateOffset, &date, 4);
        if (call(Btr::OpInsert, positionBlock, record, RecordLength, key, -1) != 0)
            return false;
    }
    return call(Btr::OpClose, positionBlock, openData, 0, name.data(), 0) == 0;
}

// Encoded DATE key as the engine stores it.
void encodeDate(const Date &date, std::uint8_t *out)
{
    // Packs year, month and day into one value and writes it most significant byte first, so byte
    // order follows date order; 9.3.2021 gives 0x07E50309, bytes 07 E5 03 09, which is how the
    // SQLite floor binds k2.
    const std::uint32_t value = (std::uint32_t(date.year) << 16) | (std::uint32_t(date.month) << 8) | date.day;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// For example 100000 operations in 0.5 s (5e8 ns) give 200000 per second.
double perSecond(int operations, qint64 nanoseconds)
{
    return operations * 1e9 / double(nanoseconds);
}

// A ratio above 1 means the direct SQLite lookups were faster than BtrCall.
void report(const char *what, double engine, double floor)
{
    std::printf("%-12s BtrCall %10.0f ops/s   SQLite floor %10.0f ops/s   floor/BtrCall %.2fx\n", what, engine, floor,
        floor / engine);
}

// Invoice file with Kalmora's definition, count invoices; returns the open position block.
bool buildInvoices(const QString &dir, int count, std::uint8_t *positionBlock)
{
    // Leaves the file open in positionBlock; the caller must close it.
    if (CreateKalmoraFile(dir, KalmoraFile::REA) != 0)
        return false;
    QByteArray name = KalmoraPathKey(dir, KalmoraFile::REA).value_or(QByteArray());
    name.resize(Btr::KeyBufferLength, '\0');
    std::uint8_t openData[255] = {};
    if (call(Btr::OpOpen, positionBlock, openData, 255, name.data(), 0) != 0)
        return false;
    std::uint8_t key[Btr::KeyBufferLength];
    for (int i = 0; i < count; ++i) {
        TReaRecord record {};
        // Even indices are incoming ('E') invoices with only IDJahrEingang set, odd ones outgoing
        // ('A') with only IDJahrAusgang.
        record.IDJahrEingang = i % 2 == 0 ? i + 1 : 0;
        record.IDJahrAusgang = i % 2 == 0 ? 0 : i + 1;
        record.EA_KZ = i % 2 == 0 ? 'E' : 'A';
        const Date date = dateOf(i);
        record.RechDatum = {date.day, date.month, date.year};
        // snprintf truncates to the field size.
        std::snprintf(record.RechnungNr, sizeof record.RechnungNr, "R-%d", i + 1);
        record.Brutto = 119.0;
        if (call(Btr::OpInsert, positionBlock, &record, sizeof record, key, -1) != 0)
            return false;
    }
    return true;
}

// The export's write-back for every invoice: Get Direct on key 2, flip Datev_KZ, Update on
// key 0 (one write transaction each), Get Direct again.
void benchFlagWriteBack(int count)
{
    QTemporaryDir dir;
    std::uint8_t positionBlock[Btr::PositionBlockSize] = {};
    QElapsedTimer timer;
    timer.start();
    if (!buildInvoices(dir.path(), count, positionBlock)) {
        std::fprintf(stderr, "Die Rechnungsdatei kann nicht angelegt werden.\n");
        return;
    }
    // This time covers file creation and all inserts.
    std::printf("invoice file (Kalmora definition): %d records of %zu bytes inserted in %.2f s\n", count,
        sizeof(TReaRecord), timer.nsecsElapsed() / 1e9);
    std::vector<std::uint32_t> positions;
    TReaRecord record {};
    std::uint8_t key[Btr::KeyBufferLength] = {};
    std::uint32_t position = 0;
    // Collects each record's position in key 2 order, so the write-back below visits the invoices
    // in date order.
    for (std::int16_t status = call(Btr::OpGetFirst, positionBlock, &record, sizeof record, key, 2); status == 0;
         status = call(Btr::OpGetNext, positionBlock, &record, sizeof record, key, 2)) {
        call(Btr::OpGetPosition, positionBlock, &position, 4, key, 2);
        positions.push_back(position);
    }
    // Only the write-back loop is timed; collecting the positions is left out.
    timer.restart();
    int written = 0;
    for (const std::uint32_t at : positions) {
        // Get Direct takes the position from the first four bytes of the data buffer; it is copied
        // in again before the second Get Direct because the record read over it.
        std::memcpy(&record, &at, 4);
        if (call(Btr::OpGetDirect, positionBlock, &record, sizeof record, key, 2) != 0)
            break;
        // Records start zeroed, so the first pass sets 2; any nonzero value goes back to 0.
        record.Datev_KZ = record.Datev_KZ == 0 ? 2 : 0;
        if (call(Btr::OpUpdate, positionBlock, &record, sizeof record, key, 0) != 0)
            break;
        std::memcpy(&record, &at, 4);
        if (call(Btr::OpGetDirect, positionBlock, &record, sizeof record, key, 2) != 0)
            break;
        // Only complete triples count; the loop stops at the first failed call, so written falls
        // short of the number of positions.
        ++written;
    }
    std::printf("flag write-back (Get Direct + Update + Get Direct): %d of %zu in %.2f s, %.0f updates/s\n", written,
        positions.size(), timer.nsecsElapsed() / 1e9, perSecond(written, timer.nsecsElapsed()));
    std::uint8_t openData[1] = {};
    call(Btr::OpClose, positionBlock, openData, 0, key, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without an argument 100000 records; atoi turns text that is not a number into 0.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KL_REA_1.DAT"));
    QElapsedTimer timer;
    timer.start();
    if (!build(path, count)) {
        std::fprintf(stderr, "Die Testdatei %s kann nicht angelegt werden.\n", qPrintable(path));
        return 1;
    }
    std::printf("engine %s, %d records of %d bytes inserted in %.2f s (%.0f inserts/s)\n",
        qPrintable(BtrBackendDescription()), count, RecordLength, timer.nsecsElapsed() / 1e9,
        perSecond(count, timer.nsecsElapsed()));

    // Seed 11; the same probes serve the engine and the floor in both rounds, so both sides look
    // up the same dates.
    std::vector<Date> probes;
    std::mt19937 random(11);
    for (int i = 0; i < count; ++i)
        probes.push_back(dateOf(static_cast<int>(random() % static_cast<unsigned>(count))));

    // Two rounds, engine and floor alternating; the second, with warm caches, is reported.
    long checksum = 0;
    // Each round overwrites these, so only the second round's figures are reported.
    double engineEqual = 0, engineNext = 0, floorEqual = 0, floorNext = 0, scanRate = 0;
    int walked = 0, floorWalked = 0, scanned = 0;
    for (int round = 0; round < 2; ++round) {
        // Through BtrCall.
        QByteArray name = QFile::encodeName(path);
        name.resize(Btr::KeyBufferLength, '\0');
        std::uint8_t positionBlock[Btr::PositionBlockSize] = {};
        std::uint8_t record[RecordLength];
        std::uint8_t key[Btr::KeyBufferLength] = {};
        std::uint8_t openData[255] = {};
        call(Btr::OpOpen, positionBlock, openData, 255, name.data(), 0);
        timer.restart();
        for (const Date &date : probes) {
            // The engine key is the raw Date bytes, whereas the floor binds the encodeDate form.
            std::memcpy(key, &date, 4);
            if (call(Btr::OpGetEqual, positionBlock, record, RecordLength, key, 2) == 0)
                checksum += record[0];
        }
        // Divided by count, as every probe counts whether or not it found a record.
        engineEqual = perSecond(count, timer.nsecsElapsed());
        timer.restart();
        walked = 0;
        // Get First then Get Next on key 2 walks every record in date order, with duplicates in
        // the engine's order.
        for (std::int16_t status = call(Btr::OpGetFirst, positionBlock, record, RecordLength, key, 2); status == 0;
             status = call(Btr::OpGetNext, positionBlock, record, RecordLength, key, 2)) {
            checksum += record[0];
            ++walked;
        }
        engineNext = perSecond(walked, timer.nsecsElapsed());
        call(Btr::OpClose, positionBlock, openData, 0, name.data(), 0);

        // The floor: the same lookups with prepared statements on the same file.
        sqlite3 *db = nullptr;
        // The engine's file is read directly as the SQLite database whose records table (pos,
        // data, k2) the statements query.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *equal = nullptr;
        sqlite3_stmt *next = nullptr;
        sqlite3_stmt *scan = nullptr;
        // For a duplicated date, the first row by position, as Get Equal returns it.
        sqlite3_prepare_v2(
            db, "SELECT pos, data, k2 FROM records WHERE k2 = ?1 ORDER BY pos LIMIT 1", -1, &equal, nullptr);
        // Resumes after the last (k2, pos): the next position within the same date if any,
        // otherwise the first row of the next greater date; the outer LIMIT 1 prefers the first
        // branch.
        sqlite3_prepare_v2(db,
            "SELECT * FROM (SELECT pos, data, k2 FROM records WHERE k2 = ?1 AND pos > ?2 ORDER BY pos "
            "LIMIT 1) UNION ALL SELECT * FROM (SELECT pos, data, k2 FROM records WHERE k2 > ?1 "
            "ORDER BY k2, pos LIMIT 1) LIMIT 1",
            -1, &next, nullptr);
        sqlite3_prepare_v2(db, "SELECT pos, data, k2 FROM records ORDER BY k2, pos", -1, &scan, nullptr);
        timer.restart();
        std::uint8_t encoded[4];
        for (const Date &date : probes) {
            encodeDate(date, encoded);
            // SQLITE_STATIC is enough because encoded stays unchanged until the statement is
            // reset.
            sqlite3_bind_blob(equal, 1, encoded, 4, SQLITE_STATIC);
            if (sqlite3_step(equal) == SQLITE_ROW) {
                std::memcpy(record, sqlite3_column_blob(equal, 1), RecordLength);
                checksum += record[0];
            }
            sqlite3_reset(equal);
        }
        floorEqual = perSecond(count, timer.nsecsElapsed());
        timer.restart();
        std::uint8_t lastKey[4] = {};
        sqlite3_int64 lastPosition = 0;
        floorWalked = 0;
        for (;;) {
            sqlite3_bind_blob(next, 1, lastKey, 4, SQLITE_STATIC);
            sqlite3_bind_int64(next, 2, lastPosition);
            if (sqlite3_step(next) != SQLITE_ROW)
                break;
            lastPosition = sqlite3_column_int64(next, 0);
            std::memcpy(record, sqlite3_column_blob(next, 1), RecordLength);
            std::memcpy(lastKey, sqlite3_column_blob(next, 2), 4);
            checksum += record[0];
            ++floorWalked;
            // Reset before the next bind, since each step resumes from the key and position just
            // read.
            sqlite3_reset(next);
        }
        sqlite3_reset(next);
        floorNext = perSecond(floorWalked, timer.nsecsElapsed());
        timer.restart();
        scanned = 0;
        // One statement stepped to the end with no rebinding: the cost of the key order without
        // resuming.
        while (sqlite3_step(scan) == SQLITE_ROW) {
            std::memcpy(record, sqlite3_column_blob(scan, 1), RecordLength);
            checksum += record[0];
            ++scanned;
        }
        scanRate = perSecond(scanned, timer.nsecsElapsed());
        // Finalized each round because the next round prepares them again.
        sqlite3_finalize(equal);
        sqlite3_finalize(next);
        sqlite3_finalize(scan);
        sqlite3_close(db);
    }
    report("Get Equal", engineEqual, floorEqual);
    report("Get Next", engineNext, floorNext);
    std::printf("(one statement stepped through key 2 without resuming: %.0f rows/s; walked %d/%d/%d; checksum %ld)\n",
        scanRate, walked, floorWalked, scanned, checksum);
    benchFlagWriteBack(count);
    // Fails unless both walks saw exactly count records; the single scan is not checked.
    return walked == count && floorWalked == count ? 0 : 1;
}
