#include "effects/Sprite.h"

#include <cstdio>
#include <exception>
#include <new>

#include "world/DataInputStream.h"
#include "world/Limits.h"

#include <string>

Sprite::~Sprite() { release(); }

// One sprite record: width, height, width * height * 4 bytes of alpha, red,
// green, blue. A size that is negative, does not fit an int32 byte count or
// is larger than the rest of the file fails like a read past the end before
// anything is allocated, and leaves the sprite empty; every error prints
// "EOF" and ends this record only.
void Sprite::readFrom(DataInputStream& in)
{
    try {
        const int32_t recordWidth = in.readInt();
        const int32_t recordHeight = in.readInt();
        // Texels first, bytes after the bound: two int32 sizes multiply to at
        // most 2^62, and times 4 that would leave the int64 range.
        const int64_t texels = int64_t(recordWidth) * int64_t(recordHeight);
        if (recordWidth < 0 || recordHeight < 0 || texels > INT32_MAX / 4 || !in.canHold(texels * 4)) {
            failAsEndOfFile(in, "sprite of " + std::to_string(recordWidth) + " x " +
                                    std::to_string(recordHeight) + " texels");
        }
        byteSize = int32_t(texels * 4);
        allocate(recordWidth, recordHeight, Argb);
        in.readBytes(byteSize, pixels.data());
        complete = true;
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}
