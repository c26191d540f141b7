#pragma once

#include <cstdint>

#include "world/Image.h"

class DataInputStream;

// A palettised image from the world file that can scroll its pixels in place.
class Texture : public Image {
public:
    Texture() = default;
    virtual ~Texture();

    // One texture record; a short read prints "EOF" and keeps what was read.
    // A size the rest of the file cannot hold fails before allocating, as a
    // short read does.
    void readFrom(DataInputStream& in);
    // The smallest record: width, height and key, and the palette of a 0 x 0 texture.
    static constexpr int64_t minRecordBytes = 3 * 4 + 3 * 256;
    // One step in a direction (1 left, 2 right, 3 and 4 up), at most one step
    // per 10 ms of the tick count.
    void scroll(int32_t direction);

    uint32_t lastScrollTick = 0;
    // True once every pixel of the record was read; a texture cut short is
    // never drawn.
    bool complete = false;
};
