#pragma once
// Definitions of Kalmora's four data files as this program creates them for the embedded engine:
// record length, page size and keys with the bytes each covers. docs/kalmora-files.md explains
// the choices.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/BtrApi.h"

enum class KalmoraFile { REA, JOU, FKT, ADR };
constexpr KalmoraFile AllKalmoraFiles[] = {KalmoraFile::REA, KalmoraFile::JOU, KalmoraFile::FKT, KalmoraFile::ADR};

struct KalmoraKeySegment {
    std::uint16_t offset; // 0-based
    std::uint16_t length;
    Btr::KeyType type;
};

struct KalmoraKeyDef {
    std::vector<KalmoraKeySegment> segments;
    bool duplicates;
    // The record field(s) the key holds, as make-data names them in its messages.
    const char *field;
};

struct KalmoraFileDef {
    const char *fileName; // "KL_REA_1.DAT"
    std::uint16_t recordLength;
    std::uint16_t pageSize;
    std::vector<KalmoraKeyDef> keys; // key number = index
};

const KalmoraFileDef &KalmoraFileDefinition(KalmoraFile file);

// The data buffer of Create: the file definition block followed by one block per key segment.
QByteArray KalmoraCreateBuffer(const KalmoraFileDef &def);

// The zero-terminated path the engine is given for a file of the data directory: the directory
// in the ANSI code page, cut to 255 bytes, the platform separator and the file name. nullopt
// when the whole does not fit into the 255-byte key buffer.
std::optional<QByteArray> KalmoraPathKey(const QString &dataDir, KalmoraFile file);

// Creates one file through the engine; fails with status 59 if it exists. Returns the status.
std::int16_t CreateKalmoraFile(const QString &dataDir, KalmoraFile file);
// Creates all four files; throws BelexaError naming the file that could not be created.
void CreateKalmoraFiles(const QString &dataDir);
