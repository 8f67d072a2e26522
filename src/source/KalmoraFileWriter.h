#pragma once
// Builds a fresh set of Kalmora's four data files: they are created in a temporary folder
// beside the target and move into the target only when commit() succeeds, so a failure leaves
// nothing half-built behind. Existing Kalmora files are never replaced. The records go in
// inside engine transactions of a few thousand records each: one commit per batch instead of
// one per record. Work folders that a killed earlier run left behind are removed first.
#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "engine/BtrApi.h"
#include "source/KalmoraFileDefs.h"

struct TReaRecord;
struct TJouRecord;
struct TFktRecord;
struct TAdrRecord;

class KalmoraFileWriter {
public:
    // Throws BelexaError when the target holds a Kalmora file already or the files cannot be made.
    explicit KalmoraFileWriter(const QString &targetDir);
    ~KalmoraFileWriter();
    KalmoraFileWriter(const KalmoraFileWriter &) = delete;
    KalmoraFileWriter &operator=(const KalmoraFileWriter &) = delete;

    // Insert the record; return the engine status (5 when a unique key is taken already).
    std::int16_t insert(const TReaRecord &record);
    std::int16_t insert(const TJouRecord &record);
    std::int16_t insert(const TFktRecord &record);
    std::int16_t insert(const TAdrRecord &record);

    // Closes the files and moves them into the target folder. Throws BelexaError on failure.
    void commit();

private:
    std::int16_t insertRecord(KalmoraFile file, const void *record);
    std::int16_t transaction(std::uint16_t operation);
    void closeAll();

    QString m_target;
    QTemporaryDir m_work;
    std::unique_ptr<QLockFile> m_workLock; // held while the work folder is in use
    std::uint8_t m_positionBlocks[4][Btr::PositionBlockSize] {};
    bool m_open[4] {};
    bool m_inTransaction = false;
    int m_batchRecords = 0;
};
