#include "render/SpanLoop.h"

void drawSpanRuns(const SpanTarget& target, const SpanRun* runs, int32_t count)
{
    drawRunsOf<4>(target, runs, count);
}

// Eight mask bytes at a time from the end: the first word with a byte that is
// not coloured holds the span's last pixel to draw.
int32_t uncoveredLength(const uint8_t* mask, int32_t count)
{
    const uint64_t colouredBytes = lanes::everyByte * TextureMapper::coloured;
    int32_t end = count;
    for (; end >= 8; end -= 8) {
        const uint64_t others = lanes::nonZeroBytes(lanes::loadBytes(mask + end - 8, 8) ^ colouredBytes);
        if (others != 0) {
            return end - 8 + (63 - __builtin_clzll(others)) / 8 + 1;
        }
    }
    while (end > 0 && mask[end - 1] == TextureMapper::coloured) {
        --end;
    }
    return end;
}
