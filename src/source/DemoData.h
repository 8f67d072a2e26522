#pragma once
// make-demo: realistic Kalmora data for trying the program out. The same options always give
// the same records, on every platform (own random generator, no library distributions).
#include <QString>
#include <cstdint>

#include "source/KalmoraRecords.h"

struct DemoOptions {
    int invoices = 200;
    int year = 0; // invoices are spread over this year and the next
    std::uint64_t seed = 1;
    char direction = 0; // 'A' or 'E': invoices of that direction only; 0: both, 60 % outgoing
};

struct DemoSummary {
    int invoices = 0;
    int journal = 0;
    int documents = 0;
    int addresses = 0;
};

// Receives the generated records in the order they are made: all addresses first.
class KalmoraRecordSink {
public:
    virtual ~KalmoraRecordSink() = default;
    virtual void add(const TAdrRecord &record) = 0;
    virtual void add(const TReaRecord &record) = 0;
    virtual void add(const TJouRecord &record) = 0;
    virtual void add(const TFktRecord &record) = 0;
};

// Largest number of invoices the numbering scheme holds (six-digit counters per year).
constexpr int DemoMaxInvoices = 1000000;

DemoSummary GenerateDemoData(const DemoOptions &options, KalmoraRecordSink &sink);

// Generates into a fresh set of data files in dir; throws BelexaError.
DemoSummary MakeDemoData(const QString &dir, const DemoOptions &options);
