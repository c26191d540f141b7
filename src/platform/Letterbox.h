#pragma once

#include <cstdint>

namespace platform {

// How the window shows a picture whose size is not the window's.
enum class ScaleMode {
    Fit,       // as large as fits, aspect kept, bars around it
    Integer,   // the largest whole multiple that fits (as Fit when even 1x does not)
    None,      // the picture is the client area itself, as the window was first built
};

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const Rect&) const = default;
};

// Where a picture of pictureWidth x pictureHeight lands in an area of
// areaWidth x areaHeight pixels (the window's drawable size): centred, the
// aspect kept to the nearest pixel, never larger than the area. Under None
// the picture covers the whole area (it has the client's own size, and the
// drawable differs from that only by the display's scale). An empty area or
// picture gives an empty rectangle.
Rect letterbox(ScaleMode mode, int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth, int32_t pictureHeight);

}  // namespace platform
