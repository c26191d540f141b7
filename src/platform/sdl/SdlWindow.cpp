#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Icon.h"
#include "platform/sdl/SdlX11.h"

namespace platform {

namespace {

// The size the window is created with, before the host moves it.
constexpr int32_t provisionalWidth = 640;
constexpr int32_t provisionalHeight = 436;

// Whether there is a display to try. Asking SDL without one would make it
// probe every driver, each leaving its own complaint on stderr, and end on
// one that draws nowhere. SDL_VIDEODRIVER leaves the choice to the user.
bool displayNamed()
{
    return SdlWindow::environmentSet("SDL_VIDEODRIVER") || SdlWindow::environmentSet("DISPLAY") ||
           SdlWindow::environmentSet("WAYLAND_DISPLAY");
}

// A side of the window as this program asks for it: at least 1, and at most
// the picture bound (Presentation::MaxSide), beyond which nothing is shown.
int windowSide(int32_t side) { return std::clamp(side, 1, Presentation::MaxSide); }

void setIcon(SDL_Window* window)
{
    IconPixels pixels = iconPixels();
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), IconSize, IconSize, 32, IconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        return;   // a window without its icon still works
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

bool SdlWindow::environmentSet(const char* variable)
{
    const char* value = SDL_getenv(variable);
    return value != nullptr && value[0] != '\0';
}

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow()
{
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    if (sdlStarted) {
        SDL_Quit();
    }
}

bool SdlWindow::registerClass(const WindowClass& registered)
{
    if (!displayNamed()) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    // SDL names the X11 window class (and the Wayland app id) after these
    // variables when it creates a window; they must be set before that.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", registered.name.c_str(), 1);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", registered.name.c_str(), 1);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (environmentSet("DISPLAY")) {
        installX11Handlers();
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    sdlStarted = true;
    // Without a display SDL falls back to a driver that draws nowhere; a
    // window nobody can see or close is a failure unless asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY reach none)";
        return false;
    }
    windowClass = registered;
    presentation = Presentation(windowClass.background);
    return true;
}

bool SdlWindow::create(const std::string& title)
{
    if (!sdlStarted) {
        error = "no class registered";
        return false;
    }
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              provisionalWidth, provisionalHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    chooseRenderer();
    watchX11Window(window);
    setIcon(window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    clientResized(width, height);

    dispatch(Message::of(MessageType::Create));
    return true;
}

// The outer rectangle includes the decorations. SDL places and sizes the
// client area, so the borders the window manager reports are taken off;
// where it reports none (no window manager, or not yet known) the client
// area is the whole outer rectangle. show() places the window again, once
// the borders are known.
void SdlWindow::move(int32_t x, int32_t y, int32_t width, int32_t height)
{
    outerX = x;
    outerY = y;
    outerWidth = width;
    outerHeight = height;
    placed = true;
    applyOuterRectangle();
    invalidate();
}

void SdlWindow::resizeClient(int32_t width, int32_t height)
{
    if (window == nullptr) {
        return;
    }
    SDL_SetWindowSize(window, windowSide(width), windowSide(height));
    // Sized before it is first shown, the window is centred at its real size:
    // placed for its provisional size and then grown, a large first window
    // ran off the screen where no window manager places it.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0) {
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_GetWindowSize(window, &width, &height);
    clientResized(width, height);
}

// The window manager makes a window fullscreen; on an X server without
// one the window covers its display itself and goes back to where it was.
void SdlWindow::setFullscreen(bool on)
{
    if (window == nullptr || on == isFullscreen()) {
        return;
    }
    if (!x11WithoutWindowManager(window)) {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    SDL_Rect place{windowed.x, windowed.y, windowed.width, windowed.height};
    if (on) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.width, &windowed.height);
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &place) != 0) {
            return;
        }
    }
    coversDisplay = on;
    SDL_SetWindowPosition(window, place.x, place.y);
    resizeClient(place.w, place.h);
    SDL_RaiseWindow(window);
}

bool SdlWindow::isFullscreen() const
{
    return window != nullptr && (coversDisplay || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
}

void SdlWindow::applyOuterRectangle()
{
    if (window == nullptr || !placed) {
        return;
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0;
    }
    SDL_SetWindowSize(window, windowSide(outerWidth - left - right), windowSide(outerHeight - top - bottom));
    SDL_SetWindowPosition(window, outerX + left, outerY + top);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    clientResized(width, height);
}

void SdlWindow::show()
{
    if (window == nullptr) {
        return;
    }
    SDL_ShowWindow(window);
    applyOuterRectangle();
    invalidate();
}

void SdlWindow::update()
{
    if (!invalid || window == nullptr) {
        return;
    }
    dispatch(Message::of(MessageType::Paint));
}

void SdlWindow::destroy()
{
    if (window == nullptr) {
        return;
    }
    dispatch(Message::of(MessageType::Destroy));
    timers.clear();
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    SDL_DestroyWindow(window);
    window = nullptr;
    invalid = false;
}

ClientSize SdlWindow::clientSize() const
{
    return {clientWidth, clientHeight};
}

void SdlWindow::messageBox(const std::string& text, const std::string& caption)
{
    // Fails quietly where there is no display to show it on; the caller
    // writes the same text to stderr.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

std::string SdlWindow::lastError() const
{
    return error;
}


}  // namespace platform
