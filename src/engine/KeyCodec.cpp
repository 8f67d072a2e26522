#include "engine/KeyCodec.h"

#include "engine/BtrApi.h"

#include <algorithm>

namespace Engine {

int KeyDefinition::length() const
{
    int total = 0;
    for (const KeySegment &segment : segments)
        total += segment.length;
    return total;
}

bool isSupportedSegment(std::uint8_t type, int length)
{
    switch (type) {
    case Btr::TypeString:
    case Btr::TypeZString: return length >= 1;
    case Btr::TypeLString: return length >= 2;
    case Btr::TypeDate: return length == 4;
    case Btr::TypeInteger: return length == 1 || length == 2 || length == 4 || length == 8;
    case Btr::TypeUnsignedBinary: return length >= 1;
    default: return false;
    }
}

namespace {

// Zero bytes inside counted text are escaped (00 -> 00 FF) and the end is marked with 00 00,
// so a shorter text sorts before every text it is a prefix of, also inside a longer key.
void encodeCounted(const std::uint8_t *text, int count, QByteArray &out)
{
    for (int i = 0; i < count; ++i) {
        out.append(static_cast<char>(text[i]));
        if (text[i] == 0)
            out.append('\xFF');
    }
    out.append('\0');
    out.append('\0');
}

void encodeSegment(const KeySegment &segment, const std::uint8_t *raw, QByteArray &out)
{
    const int length = segment.length;
    switch (segment.type) {
    case Btr::TypeZString: {
        // Content ends at the first zero byte; padding with zeros keeps prefixes first.
        int used = 0;
        while (used < length && raw[used] != 0)
            ++used;
        out.append(reinterpret_cast<const char *>(raw), used);
        out.append(QByteArray(length - used, '\0'));
        break;
    }
    case Btr::TypeLString: {
        // Bytes after the counted length are not part of the value.
        const int count = std::min<int>(raw[0], length - 1);
        encodeCounted(raw + 1, count, out);
        break;
    }
    case Btr::TypeDate: {
        // day, month, 16-bit year  ->  year * 65536 + month * 256 + day, big-endian
        out.append(static_cast<char>(raw[3]));
        out.append(static_cast<char>(raw[2]));
        out.append(static_cast<char>(raw[1]));
        out.append(static_cast<char>(raw[0]));
        break;
    }
    case Btr::TypeInteger: {
        // Little-endian two's complement -> big-endian with the sign bit flipped.
        for (int i = length - 1; i >= 0; --i) {
            std::uint8_t byte = raw[i];
            if (i == length - 1)
                byte ^= 0x80;
            out.append(static_cast<char>(byte));
        }
        break;
    }
    case Btr::TypeUnsignedBinary:
        for (int i = length - 1; i >= 0; --i)
            out.append(static_cast<char>(raw[i]));
        break;
    default: // STRING: bytewise as stored
        out.append(reinterpret_cast<const char *>(raw), length);
        break;
    }
}

} // namespace

void encodeKey(const KeyDefinition &key, const std::uint8_t *raw, QByteArray &encoded)
{
    encoded.clear();
    for (const KeySegment &segment : key.segments) {
        encodeSegment(segment, raw, encoded);
        raw += segment.length;
    }
}

void extractKey(const KeyDefinition &key, const std::uint8_t *record, std::uint8_t *raw)
{
    for (const KeySegment &segment : key.segments) {
        std::copy_n(record + segment.offset, segment.length, raw);
        raw += segment.length;
    }
}

} // namespace Engine
