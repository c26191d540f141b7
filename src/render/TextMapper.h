#pragma once

#include <cstdint>

#include "render/FrameArea.h"
#include "world/Texture.h"

class DataInputStream;

// Copies glyphs of the font sheet into the frame, one pixel per texel.
class TextMapper {
public:
    static TextMapper* instance();
    virtual ~TextMapper();

    void readFont(DataInputStream& in);
    // The frame buffer holds frameHeight rows of frameWidth pixels of blue,
    // green, red, each row `pitch` bytes from the last; (x, y) is the top-left corner of the first glyph, y counted
    // from the top, as on a 640-wide frame: on frames above 1280 wide glyphs
    // and position are scaled by glyphScale. Returns where it may have written.
    FrameArea drawText(uint8_t* frameBuffer, int32_t frameWidth, int32_t frameHeight, int32_t pitch, const char* s,
                  int32_t x, int32_t y);
    // 1 up to 1280 pixels wide, then one more for every further 1280, so the
    // line takes about the same share of a large frame as of a small one.
    static int32_t glyphScale(int32_t frameWidth);
    static int32_t glyphCode(uint8_t byte);

    Texture font;
    int32_t glyphWidth = 9;
    int32_t glyphHeight = 13;

private:
    TextMapper() = default;
};
