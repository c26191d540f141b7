#pragma once

#include <cstdint>

#include "platform/Letterbox.h"
#include "platform/MemorySurface.h"

namespace platform {

// What a window backend keeps between paints: the picture the host paints
// on and how it is placed on the screen. Under ScaleMode::None the picture is
// the client area itself; otherwise it has the size the host asked for.
//
// Either way the picture is bounded (MaxSide on a side): a larger client
// area, which another program can give the window, gets a picture of the
// same shape within the bound, shown scaled. When the memory for a new size
// cannot be had, the last good picture stays, with one line on stderr.
class Presentation {
public:
    static constexpr int32_t MaxSide = 8192;

    explicit Presentation(uint32_t background = MemorySurface::White);

    // The client area's new size, in the window's own units.
    void clientResized(int32_t width, int32_t height);
    void setMode(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight);

    ScaleMode mode() const { return scaleMode; }
    MemorySurface& picture() { return surface; }
    const MemorySurface& picture() const { return surface; }
    // Where the picture lands on a drawable area of the given size.
    Rect placement(int32_t drawableWidth, int32_t drawableHeight) const;
    // The screen's view of the picture on an area of target's size: black
    // around it, the picture scaled into its place.
    void showOn(MemorySurface& target) const;

private:
    void resizePicture(int32_t width, int32_t height);

    ScaleMode scaleMode = ScaleMode::None;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    MemorySurface surface;
};

}  // namespace platform
