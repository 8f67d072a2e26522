#include "engine/FileDefinition.h"

#include "engine/BtrApi.h"

#include <cstring>
#include <set>

namespace Engine {

int FileDefinition::keyIndex(int keyNumber) const
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].number == keyNumber)
            return static_cast<int>(i);
    }
    return -1;
}

int FileDefinition::segmentCount() const
{
    int count = 0;
    for (const KeyDefinition &key : keys)
        count += static_cast<int>(key.segments.size());
    return count;
}

namespace {

constexpr int MaxKeyLength = 255;
constexpr int MaxKeys = 119;

bool validPageSize(int pageSize)
{
    return pageSize >= 512 && pageSize <= 16384 && pageSize % 512 == 0;
}

std::uint8_t segmentType(const Btr::KeySpec &spec)
{
    if (spec.flags & Btr::KeyExtendedType)
        return spec.extendedType;
    return (spec.flags & Btr::KeyBinary) ? Btr::TypeUnsignedBinary : Btr::TypeString;
}

std::int16_t checkSegment(const Btr::KeySpec &spec, int recordLength)
{
    if (spec.position < 1 || spec.length < 1 || spec.position - 1 + spec.length > recordLength)
        return Btr::StatusInvalidKeyPosition;
    if (!isSupportedSegment(segmentType(spec), spec.length))
        return Btr::StatusInvalidKeyLength;
    return Btr::StatusOk;
}

} // namespace

std::int16_t FileDefinition::parse(const std::uint8_t *buffer, std::uint32_t length)
{
    if (buffer == nullptr || length < sizeof(Btr::FileSpec))
        return Btr::StatusDataBufferTooShort;
    Btr::FileSpec file;
    std::memcpy(&file, buffer, sizeof file);
    if (file.recordLength < 1)
        return Btr::StatusInvalidRecordLength;
    if (!validPageSize(file.pageSize))
        return Btr::StatusInvalidPageSize;
    if (file.keyCount > MaxKeys)
        return Btr::StatusInvalidKeyNumber;
    recordLength = file.recordLength;
    pageSize = file.pageSize;
    fileFlags = file.fileFlags;
    keys.clear();

    std::set<int> numbers;
    std::uint32_t offset = sizeof(Btr::FileSpec);
    for (int k = 0; k < file.keyCount; ++k) {
        KeyDefinition key;
        key.number = k;
        for (bool more = true; more;) {
            if (offset + sizeof(Btr::KeySpec) > length)
                return Btr::StatusDataBufferTooShort;
            Btr::KeySpec spec;
            std::memcpy(&spec, buffer + offset, sizeof spec);
            offset += sizeof spec;
            if (const std::int16_t status = checkSegment(spec, recordLength))
                return status;
            if (key.segments.empty()) {
                key.duplicates = spec.flags & Btr::KeyDuplicates;
                key.modifiable = spec.flags & Btr::KeyModifiable;
                if (fileFlags & Btr::FileManualKeyNumbers)
                    key.number = spec.manualKeyNumber;
            }
            key.segments.push_back({spec.position - 1, spec.length, segmentType(spec), spec.flags});
            more = spec.flags & Btr::KeySegmented;
        }
        if (key.length() > MaxKeyLength)
            return Btr::StatusInvalidKeyLength;
        if (key.number >= MaxKeys || !numbers.insert(key.number).second)
            return Btr::StatusInvalidKeyNumber;
        keys.push_back(std::move(key));
    }
    std::sort(
        keys.begin(), keys.end(), [](const KeyDefinition &a, const KeyDefinition &b) { return a.number < b.number; });
    return Btr::StatusOk;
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
            Btr::KeySpec spec {};
            spec.position = static_cast<std::uint16_t>(segment.offset + 1);
            spec.length = static_cast<std::uint16_t>(segment.length);
            spec.flags = segment.flags;
            spec.extendedType = segment.type;
            spec.manualKeyNumber = static_cast<std::uint8_t>(key.number);
            std::memcpy(buffer, &spec, sizeof spec);
            buffer += sizeof spec;
        }
    }
}

} // namespace Engine
