#pragma once
// The embedded engine: answers Btrieve calls on its own SQLite-based data files. Same argument
// order as the native client library's BTRCALLID.
#include <cstdint>

namespace Btr {
// Version of the embedded engine, the first entry of its Version answer.
constexpr std::int16_t EmbeddedVersion = 1;
constexpr std::int16_t EmbeddedRevision = 0;
constexpr char EmbeddedPlatform = 'E';
} // namespace Btr

std::int16_t EmbeddedBtrCall(std::uint16_t operation, void *positionBlock, void *dataBuffer, std::uint32_t *dataLength,
    void *keyBuffer, std::uint8_t keyLength, std::int8_t keyNumber, const void *clientId);
