#include "platform/Letterbox.h"

#include <algorithm>

namespace platform {

namespace {

Rect centred(int32_t areaWidth, int32_t areaHeight, int32_t width, int32_t height)
{
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

// The area's width or height limits the picture, whichever is reached first;
// the other side follows the picture's aspect, rounded to the nearest pixel.
// The products are taken in 64 bits: sizes run up to the window system's
// 32767 on a side.
Rect fitted(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth, int32_t pictureHeight)
{
    const int64_t widthLimited = int64_t(areaWidth) * pictureHeight;
    const int64_t heightLimited = int64_t(areaHeight) * pictureWidth;
    if (widthLimited <= heightLimited) {
        const int32_t height = int32_t((widthLimited * 2 + pictureWidth) / (int64_t(pictureWidth) * 2));
        return centred(areaWidth, areaHeight, areaWidth, std::max(1, height));
    }
    const int32_t width = int32_t((heightLimited * 2 + pictureHeight) / (int64_t(pictureHeight) * 2));
    return centred(areaWidth, areaHeight, std::max(1, width), areaHeight);
}

}  // namespace

Rect letterbox(ScaleMode mode, int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth, int32_t pictureHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        return {};
    }
    switch (mode) {
    case ScaleMode::None:
        return {0, 0, areaWidth, areaHeight};
    case ScaleMode::Integer:
        if (const int32_t factor = std::min(areaWidth / pictureWidth, areaHeight / pictureHeight); factor >= 1) {
            return centred(areaWidth, areaHeight, pictureWidth * factor, pictureHeight * factor);
        }
        break;   // smaller than the picture: shrink it as Fit does rather than crop it
    case ScaleMode::Fit:
        break;
    }
    return fitted(areaWidth, areaHeight, pictureWidth, pictureHeight);
}

}  // namespace platform
