/*
 * Builds and checks a file's definition from a Create buffer (parse), rechecks a definition that
 * came from elsewhere (isServable), and writes it back in the Stat layout (writeStat). parse
 * leaves keys sorted by key number; keyIndex returns positions into that order and writeStat emits
 * keys in it. Segments keep 0-based offsets while the buffers carry 1-based positions, so both
 * directions convert.
 */
#include "engine/FileDefinition.h"

#include "engine/BtrApi.h"

#include <cstring>
#include <set>

namespace Engine {

// Linear scan; the result is a position in keys, not the key number, and the two differ when
// manual numbers leave gaps, e.g. keys numbered 0 and 5 give index 1 for number 5.
int FileDefinition::keyIndex(int keyNumber) const
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].number == keyNumber)
            return static_cast<int>(i);
    }
    return -1;
}

// statLength sizes the Stat buffer from this: 16 bytes per segment after the 16-byte header.
int FileDefinition::segmentCount() const
{
    int count = 0;
    for (const KeyDefinition &key : keys)
        count += static_cast<int>(key.segments.size());
    return count;
}

namespace {

constexpr int MaxKeyLength = 255;
// Key numbers must stay below this, and a Create buffer may declare at most this many keys.
constexpr int MaxKeys = 119;

// e.g. 4096 passes; 1000 fails as not a multiple of 512; 16896 fails as above the limit.
bool validPageSize(int pageSize)
{
    return pageSize >= 512 && pageSize <= 16384 && pageSize % 512 == 0;
}

// Without the extended-type flag, the binary flag alone chooses unsigned binary over string.
std::uint8_t segmentType(const Btr::KeySpec &keySpec)
{
    if (keySpec.flags & Btr::KeyExtendedType)
        return keySpec.extendedType;
    return (keySpec.flags & Btr::KeyBinary) ? Btr::TypeUnsignedBinary : Btr::TypeString;
}

// Position is 1-based: in an 8-byte record, position 5 with length 4 ends at byte 8 and passes,
// while length 5 would reach byte 9 and fail.
std::int16_t checkSegment(const Btr::KeySpec &keySpec, int recordLength)
{
    if (keySpec.position < 1 || keySpec.length < 1 || keySpec.position - 1 + keySpec.length > recordLength)
        return Btr::StatusInvalidKeyPosition;
    if (!isSupportedSegment(segmentType(keySpec), keySpec.length))
        return Btr::StatusInvalidKeyLength;
    return Btr::StatusOk;
}

} // namespace

std::int16_t FileDefinition::parse(const std::uint8_t *buffer, std::uint32_t length)
{
    if (buffer == nullptr || length < sizeof(Btr::FileSpec))
        return Btr::StatusDataBufferTooShort;
    Btr::FileSpec file;
    // Copied out rather than cast, since the caller's buffer need not be aligned for FileSpec.
    std::memcpy(&file, buffer, sizeof file);
    if (file.recordLength < 1)
        return Btr::StatusInvalidRecordLength;
    if (!validPageSize(file.pageSize))
        return Btr::StatusInvalidPageSize;
    if (file.keyCount > MaxKeys)
        return Btr::StatusInvalidKeyNumber;
    // Set before the key loop because checkSegment measures every segment against recordLength.
    recordLength = file.recordLength;
    pageSize = file.pageSize;
    fileFlags = file.fileFlags;
    keys.clear();

    std::set<int> numbers;
    std::uint32_t offset = sizeof(Btr::FileSpec);
    for (int k = 0; k < file.keyCount; ++k) {
        KeyDefinition key;
        key.number = k;
        // A spec carrying KeySegmented means the next KeySpec continues the same key; a
        // two-segment key has the flag on its first spec only.
        for (bool more = true; more;) {
            // Checked before each read, so a buffer ending inside a spec is refused rather than
            // read past.
            if (offset + sizeof(Btr::KeySpec) > length)
                return Btr::StatusDataBufferTooShort;
            Btr::KeySpec keySpec;
            std::memcpy(&keySpec, buffer + offset, sizeof keySpec);
            offset += sizeof keySpec;
            if (const std::int16_t status = checkSegment(keySpec, recordLength))
                return status;
            // Duplicates, modifiable and a manual key number are taken from a key's first segment
            // only.
            if (key.segments.empty()) {
                key.duplicates = keySpec.flags & Btr::KeyDuplicates;
                key.modifiable = keySpec.flags & Btr::KeyModifiable;
                if (fileFlags & Btr::FileManualKeyNumbers)
                    key.number = keySpec.manualKeyNumber;
            }
            key.segments.push_back({keySpec.position - 1, keySpec.length, segmentType(keySpec), keySpec.flags});
            more = keySpec.flags & Btr::KeySegmented;
        }
        if (key.length() > MaxKeyLength)
            return Btr::StatusInvalidKeyLength;
        // The set catches a number used twice, e.g. two keys both given manual number 3.
        if (key.number >= MaxKeys || !numbers.insert(key.number).second)
            return Btr::StatusInvalidKeyNumber;
        keys.push_back(std::move(key));
    }
    // Manual numbers may arrive in any order; sorting restores the ascending order keyIndex and
    // writeStat rely on.
    std::sort(
        keys.begin(), keys.end(), [](const KeyDefinition &a, const KeyDefinition &b) { return a.number < b.number; });
    return Btr::StatusOk;
}

bool FileDefinition::isServable() const
{
    // The 0xFFFF bound matches the 16-bit cast writeStat applies to recordLength.
    if (recordLength < 1 || recordLength > 0xFFFF || keys.size() > MaxKeys)
        return false;
    for (const KeyDefinition &key : keys) {
        if (key.number < 0 || key.number >= MaxKeys || key.segments.empty())
            return false;
        long long keyLength = 0;
        for (const KeySegment &segment : key.segments) {
            // Summed in long long so a large offset plus length cannot overflow before the
            // comparison.
            if (!isSupportedSegment(segment.type, segment.length) || segment.offset < 0
                || static_cast<long long>(segment.offset) + segment.length > recordLength)
                return false;
            keyLength += segment.length;
        }
        if (keyLength > MaxKeyLength)
            return false;
    }
    return true;
}

void FileDefinition::writeStat(std::uint8_t *buffer, std::uint32_t recordCount) const
{
    Btr::FileSpec file {};
    file.recordLength = static_cast<std::uint16_t>(recordLength);
    file.pageSize = static_cast<std::uint16_t>(pageSize);
    file.keyCount = static_cast<std::uint16_t>(keys.size());
    file.recordCount = recordCount;
    file.fileFlags = fileFlags;
    std::memcpy(buffer, &file, sizeof file);
    buffer += sizeof file;
    for (const KeyDefinition &key : keys) {
        for (const KeySegment &segment : key.segments) {
            // Every spec carries its key's number as manualKeyNumber and its type as extendedType
            // whatever its flags; the stored flags, KeySegmented included, go back unchanged.
            Btr::KeySpec keySpec {};
            keySpec.position = static_cast<std::uint16_t>(segment.offset + 1);
            keySpec.length = static_cast<std::uint16_t>(segment.length);
            keySpec.flags = segment.flags;
            keySpec.extendedType = segment.type;
            keySpec.manualKeyNumber = static_cast<std::uint8_t>(key.number);
            std::memcpy(buffer, &keySpec, sizeof keySpec);
            buffer += sizeof keySpec;
        }
    }
}

} // namespace Engine
