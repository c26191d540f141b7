#include "world/Texture.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/Clock.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"

namespace {
// The palette is stored as three planes of 256 bytes: all reds, all greens, all blues.
constexpr int paletteEntries = 256;
constexpr int64_t paletteBytes = 3 * paletteEntries;
static_assert(Texture::minRecordBytes == 3 * 4 + paletteBytes);
// readBytes takes an int count; pixel runs are read in pieces below that.
constexpr int64_t readChunk = int64_t(1) << 30;
// One scroll step per tick interval of more than this many milliseconds.
constexpr uint32_t scrollIntervalMs = 10;
}

Texture::~Texture() { release(); }

// Width, height and key, the three palette planes interleaved into (r, g, b)
// triples, then width * height palette indices. A short read prints "EOF" and
// keeps what was reached; complete says whether every pixel arrived.
void Texture::readFrom(DataInputStream& in)
{
    complete = false;
    try {
        const int32_t w = in.readInt();
        const int32_t h = in.readInt();
        const int32_t key = in.readInt();
        // Refuse before allocating: a size the rest of the file cannot hold
        // would only end in a short read after a huge allocation. Like a
        // short read it keeps the size it read, with no storage behind it.
        if (w < 0 || h < 0 || int64_t(w) * int64_t(h) > in.remaining() - paletteBytes) {
            width = w;
            height = h;
            updateShift();
            transparentKey = key;
            failAsEndOfFile(in, "texture of " + std::to_string(w) + " x " + std::to_string(h) +
                                    " larger than the file");
        }
        allocate(w, h, Palettised);
        setTransparentKey(key);

        uint8_t planes[3][paletteEntries];
        for (auto& plane : planes) {
            in.readBytes(paletteEntries, plane);
        }
        for (int i = 0; i < paletteEntries; ++i) {
            palette[size_t(3 * i)] = planes[0][i];
            palette[size_t(3 * i + 1)] = planes[1][i];
            palette[size_t(3 * i + 2)] = planes[2][i];
        }

        const int64_t total = int64_t(w) * int64_t(h);
        for (int64_t done = 0; done < total; done += readChunk) {
            in.readBytes(int(std::min(readChunk, total - done)), pixels.data() + done);
        }
        complete = true;
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}

// Moves the 1-byte pixels one step in place; the palette is untouched. The
// 10 ms gate (unsigned, so tick wrap-around does not stall it) holds the speed
// however many visible tiles show this texture and call in the same frame.
void Texture::scroll(int32_t direction)
{
    if (!hasPixels()) {
        return;
    }
    const uint32_t now = platform::tickCount();
    if (now - lastScrollTick <= scrollIntervalMs) {
        return;
    }
    // Also for an unknown direction: the gate counts calls, not steps.
    lastScrollTick = now;

    const auto first = pixels.begin();
    const size_t rowBytes = size_t(width);
    const size_t total = rowBytes * size_t(height);
    switch (direction) {
    case 1:  // left: pixel 0 of each row moves to its end
        for (size_t row = 0; row < total; row += rowBytes) {
            std::rotate(first + row, first + row + 1, first + row + rowBytes);
        }
        break;
    case 2:  // right: the last pixel of each row moves to its start
        for (size_t row = 0; row < total; row += rowBytes) {
            std::rotate(first + row, first + row + rowBytes - 1, first + row + rowBytes);
        }
        break;
    case 3:  // up: row 0 becomes the last row
    case 4:
        std::rotate(first, first + rowBytes, first + total);
        break;
    default:
        break;
    }
}
