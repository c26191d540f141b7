#include "platform/Presentation.h"

#include <algorithm>
#include <cstdio>

#include "platform/Window.h"

namespace platform {

namespace {

// The largest size of the given shape within MaxSide on each side.
ClientSize bounded(int32_t width, int32_t height)
{
    const int32_t longest = std::max(width, height);
    if (longest <= Presentation::MaxSide) {
        return {width, height};
    }
    return {int32_t(int64_t(width) * Presentation::MaxSide / longest),
            int32_t(int64_t(height) * Presentation::MaxSide / longest)};
}

}  // namespace

Presentation::Presentation(uint32_t background) : surface(0, 0, background) {}

void Presentation::clientResized(int32_t width, int32_t height)
{
    clientWidth = width;
    clientHeight = height;
    if (scaleMode == ScaleMode::None) {
        resizePicture(width, height);
    }
}

void Presentation::setMode(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight)
{
    scaleMode = mode;
    if (mode == ScaleMode::None) {
        resizePicture(clientWidth, clientHeight);
    } else {
        resizePicture(pictureWidth, pictureHeight);
    }
}

// The same size keeps the picture as it is (a scaled picture is painted over
// whole; a client area keeps what it shows until the next paint).
void Presentation::resizePicture(int32_t width, int32_t height)
{
    const ClientSize size = bounded(std::max(width, 0), std::max(height, 0));
    if (size.width == surface.width() && size.height == surface.height()) {
        return;
    }
    if (!surface.resize(size.width, size.height)) {
        std::fprintf(stderr, "corvane: no memory for a %d x %d picture; the window keeps showing %d x %d\n",
                     size.width, size.height, surface.width(), surface.height());
    }
}

Rect Presentation::placement(int32_t drawableWidth, int32_t drawableHeight) const
{
    return letterbox(scaleMode, drawableWidth, drawableHeight, surface.width(), surface.height());
}

void Presentation::showOn(MemorySurface& target) const
{
    target.fill(MemorySurface::Black);
    target.drawScaled(surface, placement(target.width(), target.height()));
}

}  // namespace platform
