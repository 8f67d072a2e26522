#pragma once
// A data file's definition: record length, page size and keys, as Create takes it (FileSpec
// plus KeySpecs) and Stat returns it.
#include "engine/KeyCodec.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct FileDefinition {
    int recordLength = 0;
    int pageSize = 0;
    std::uint16_t fileFlags = 0;
    std::vector<KeyDefinition> keys; // ascending key numbers

    // Index into keys for a key number, -1 when the file has no such key.
    int keyIndex(int keyNumber) const;
    int segmentCount() const;
    int statLength() const { return 16 + 16 * segmentCount(); }

    // Reads and checks a Create buffer; returns a Btrieve status (0 when usable).
    std::int16_t parse(const std::uint8_t *buffer, std::uint32_t length);
    // Whether a definition read from a file can be served: record length 1 to 65535, every
    // segment of a supported type inside the record, every key at most 255 bytes, key numbers
    // below 119. Key extraction relies on it, so a tampered file must never pass with less.
    bool isServable() const;
    // Writes FileSpec and KeySpecs (statLength() bytes) with the given record count.
    void writeStat(std::uint8_t *buffer, std::uint32_t recordCount) const;
};

} // namespace Engine
