#include "platform/win32/Win32Window.h"

#include <dwmapi.h>

namespace platform {

namespace {

// The picture as GDI reads it: 32-bit pixels 0x00RRGGBB (blue first in
// memory), rows top first, which MemorySurface already is.
BITMAPINFO bitmapOf(const MemorySurface& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height();   // negative: top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Black over what the picture leaves of the client area.
void fillBars(HDC dc, const RECT& client, const Rect& place)
{
    const auto brush = HBRUSH(GetStockObject(BLACK_BRUSH));
    const RECT bars[4] = {
        {client.left, client.top, client.right, place.y},
        {client.left, place.y + place.height, client.right, client.bottom},
        {client.left, place.y, place.x, place.y + place.height},
        {place.x + place.width, place.y, client.right, place.y + place.height},
    };
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) {
            FillRect(dc, &bar, brush);
        }
    }
}

}  // namespace

void Win32Window::setPresentation(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight)
{
    presentation.setMode(mode, pictureWidth, pictureHeight);
}

PaintSurface& Win32Window::beginPaint() { return presentation.picture(); }

void Win32Window::endPaint()
{
    if (!window) {
        return;
    }
    const HDC dc = GetDC(window);
    present(dc);
    ReleaseDC(window, dc);
    // GDI has no present in step with the display: waiting for the
    // compositor's next frame after the copy comes closest.
    if (vsync) {
        DwmFlush();
    }
}

void Win32Window::present(HDC dc)
{
    const MemorySurface& picture = presentation.picture();
    RECT client{};
    GetClientRect(window, &client);
    if (picture.width() == 0 || picture.height() == 0) {
        return;
    }
    const Rect place = presentation.placement(client.right, client.bottom);
    const BITMAPINFO info = bitmapOf(picture);
    if (place.width == picture.width() && place.height == picture.height()) {
        SetDIBitsToDevice(dc, place.x, place.y, DWORD(place.width), DWORD(place.height), 0, 0, 0,
                          UINT(picture.height()), picture.data(), &info, DIB_RGB_COLORS);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);   // nearest: whole pixels, no smoothing
        StretchDIBits(dc, place.x, place.y, place.width, place.height, 0, 0, picture.width(), picture.height(),
                      picture.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    if (presentation.mode() != ScaleMode::None) {
        fillBars(dc, client, place);
    }
}

}  // namespace platform
