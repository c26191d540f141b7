#pragma once

#include <cstdint>

#include "world/Texture.h"

class DataInputStream;

// Copies glyphs of the font sheet into the frame, one pixel per texel.
class TextMapper {
public:
    static TextMapper* instance();
    virtual ~TextMapper();

    void readFont(DataInputStream& in);
    // Frame buffer rows are 640 pixels of blue, green, red; (x, y) is the
    // top-left corner of the first glyph, y counted from the top.
    void drawText(uint8_t* frameBuffer, const char* s, int32_t x, int32_t y);
    static int32_t glyphCode(uint8_t byte);

    Texture font;
    int32_t glyphWidth = 9;
    int32_t glyphHeight = 13;

private:
    TextMapper() = default;
};
