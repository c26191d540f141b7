#pragma once

#include <cstdint>

#include "world/Image.h"

class DataInputStream;

// An animation frame of particles: 4-byte texels alpha, red, green, blue.
class Sprite : public Image {
public:
    Sprite() = default;
    virtual ~Sprite();

    // A short read prints "EOF" and keeps what was read; a size the rest of
    // the file cannot hold fails before allocating.
    void readFrom(DataInputStream& in);

    int32_t byteSize = 0;
    // True once every pixel of the record was read.
    bool complete = false;
};
