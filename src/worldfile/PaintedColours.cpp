/*
 * Packs zone colours into a tagged block of bytes and unpacks them again. decode mirrors encode
 * and gives an empty map when the tag or the size does not fit.
 */
#include "worldfile/PaintedColours.h"

#include <algorithm>

namespace io {

namespace {

constexpr uint8_t Tag[4] = {'C', 'V', 'P', 'C'};
constexpr size_t EntrySize = 8;

void putInt(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

uint32_t getInt(const std::vector<uint8_t>& in, size_t at)
{
    return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 | in[at + 3];
}

}  // namespace

std::vector<uint8_t> PaintedColours::encode(const Colours& colours)
{
    std::vector<uint8_t> out(Tag, Tag + 4);
    putInt(out, uint32_t(colours.size()));
    for (const auto& [zone, colour] : colours) {
        putInt(out, uint32_t(zone));
        // The colour moves up to leave a zero last byte: 0x112233 is written as 11 22 33 00, and
        // decode shifts it back.
        putInt(out, colour << 8);
    }
    return out;
}

PaintedColours::Colours PaintedColours::decode(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 8 || !std::equal(Tag, Tag + 4, bytes.begin())) return {};
    const uint32_t count = getInt(bytes, 4);
    // The count is checked against the bytes there before anything is read.
    if (count > (bytes.size() - 8) / EntrySize) return {};
    Colours colours;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 8 + i * EntrySize;
        // A zone id that comes twice keeps its last colour, and bytes behind the last entry are
        // ignored.
        colours[int32_t(getInt(bytes, at))] = getInt(bytes, at + 4) >> 8;
    }
    return colours;
}

}  // namespace io
