#pragma once
// The requests on Kalmora's four data files. Each file has its own position block, record
// buffer, key buffer, data length and current key number; every request stores its status as
// the last engine status and returns it. A request that reads zeroes the record first, so a
// failed read leaves an all-zero record.
#include <QByteArrayView>
#include <QString>
#include <cstdint>

#include "engine/BtrApi.h"
#include "source/KalmoraRecords.h"

template <typename Record> struct TBtrFile {
    std::uint8_t positionBlock[Btr::PositionBlockSize] {};
    Record record {};
    std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
    std::uint16_t dataLength = 0;
    std::int8_t keyNumber = 0;
    bool open = false; // the last Open succeeded and no Close followed
};

// What StatusRea reports of the invoice file.
struct TBtrStat {
    std::int16_t status = 0;
    std::uint16_t recordLength = 0;
    std::uint16_t pageSize = 0;
    std::uint16_t indexCount = 0;
    std::uint32_t recordCount = 0;
    std::uint16_t fileFlags = 0;
};

// Brackets a load in a concurrent engine transaction (Begin 1019 … End): every read sees one
// state of each file, and the engine keeps one read transaction per file instead of one per
// request. Other processes go on writing; their commits show in the next load. Ends only what
// it began: inside a transaction of the caller's (status 37), the load reads in that one.
class TReadTransaction {
public:
    TReadTransaction();
    ~TReadTransaction();
    TReadTransaction(const TReadTransaction &) = delete;
    TReadTransaction &operator=(const TReadTransaction &) = delete;

private:
    bool m_began = false;
};

struct KalmoraDatabase {
    TBtrFile<TReaRecord> REA;
    TBtrFile<TJouRecord> JOU;
    TBtrFile<TFktRecord> FKT;
    TBtrFile<TAdrRecord> ADR;

    KalmoraDatabase() = default;
    KalmoraDatabase(const KalmoraDatabase &) = delete;
    KalmoraDatabase &operator=(const KalmoraDatabase &) = delete;
    ~KalmoraDatabase();

    std::int16_t OpenREA(const QString &dataDir);
    std::int16_t OpenJOU(const QString &dataDir);
    std::int16_t OpenFKT(const QString &dataDir);
    std::int16_t OpenADR(const QString &dataDir);

    TBtrStat StatusRea();

    std::int16_t GetEqualADR(char type, QByteArrayView account);
    std::int16_t GetEqualJOU(std::int8_t keyNumber, const TJouKey &key);
    std::int16_t GetEqualFKT(std::int8_t keyNumber, const TFktKey &key);
    // Makes keyNumber REA's current key number.
    std::int16_t GetGreaterEqualREA(std::int8_t keyNumber, const TBtrDate &key);
    std::int16_t GetNextREA(const TBtrDate &key);
    std::int16_t GetPositionREA(std::uint32_t &position);
    std::int16_t GetDirectREA(std::uint32_t position);
    std::int16_t UpdateREA();

    // Closes every open file (before opening them again, and at the end).
    void CloseAll();
};
