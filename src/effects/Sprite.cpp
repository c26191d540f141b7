#include "effects/Sprite.h"

#include <cstdio>
#include <exception>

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
        const int64_t bytes = int64_t(recordWidth) * int64_t(recordHeight) * 4;
        if (recordWidth < 0 || recordHeight < 0 || bytes > INT32_MAX || !in.canHold(bytes)) {
            failAsEndOfFile(in, "sprite of " + std::to_string(recordWidth) + " x " +
                                    std::to_string(recordHeight) + " texels");
        }
        byteSize = int32_t(bytes);
        allocate(recordWidth, recordHeight, Argb);
        in.readBytes(byteSize, pixels.data());
        complete = true;
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}
