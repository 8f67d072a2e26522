#pragma once
// Order-preserving encodings of Btrieve key types: the encoded keys of two records compare
// bytewise (memcmp, as SQLite compares blobs) in the order Btrieve gives the raw values.
#include <QByteArray>
#include <cstdint>
#include <vector>

namespace Engine {

struct KeySegment {
    int offset = 0; // 0-based byte offset in the record
    int length = 0;
    std::uint8_t type = 0; // Btr::KeyType
    std::uint16_t flags = 0; // Btr::KeyFlag of the segment as created
};

struct KeyDefinition {
    int number = 0;
    bool duplicates = false;
    bool modifiable = false;
    std::vector<KeySegment> segments;
    int length() const; // bytes of the raw key value (the key buffer's content)
};

// Whether a segment of this type and length can be indexed.
bool isSupportedSegment(std::uint8_t type, int length);

// Encodes one raw key value laid out as in a key buffer (segments concatenated).
void encodeKey(const KeyDefinition &key, const std::uint8_t *raw, QByteArray &encoded);
// Copies a key's raw value out of a record into a key buffer layout.
void extractKey(const KeyDefinition &key, const std::uint8_t *record, std::uint8_t *raw);

} // namespace Engine
