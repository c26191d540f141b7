#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

// The SDL window's presenting: the choice between SDL's renderer and the
// window surface, and the picture shown through either.

namespace platform {

namespace {

// A software OpenGL (Mesa's llvmpipe, softpipe or swrast) draws with the
// processor, a thread per core, what the window surface sends for less.
bool softwareDrawn(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return true;
    }
    if (std::strncmp(info.name, "opengl", 6) != 0) {
        return false;   // Direct3D, Metal, Vulkan: a driver of a real device
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int glRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = getString != nullptr ? reinterpret_cast<const char*>(getString(glRenderer)) : nullptr;
    if (name == nullptr) {
        return true;
    }
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(name, software) != nullptr) {
            return true;
        }
    }
    return false;
}

// Without a render node there is no GPU, and asking OpenGL would only start
// a software one.
bool gpuDevicePresent()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The renderer where a GPU draws it (or where it was asked for: vsync, or
// SDL_RENDER_DRIVER); otherwise no renderer, and endPaint uses the window
// surface, which SDL must then not build on a renderer of its own. Frames
// are paced by the 10 ms timer either way; vsync only keeps a present from
// tearing.
bool SdlWindow::chooseRenderer()
{
    const bool asked = vsync || environmentSet("SDL_RENDER_DRIVER");
    if (asked || gpuDevicePresent()) {
        // Should this still be a software OpenGL, it draws on this thread.
        SDL_setenv("LP_NUM_THREADS", "0", 0);
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, vsync ? "1" : "0");
        renderer = SDL_CreateRenderer(window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (renderer != nullptr && !asked && softwareDrawn(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (renderer == nullptr) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return renderer != nullptr;
}

void SdlWindow::setPresentation(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight)
{
    presentation.setMode(mode, pictureWidth, pictureHeight);
}

PaintSurface& SdlWindow::beginPaint()
{
    invalid = false;
    paintedInPlace = windowPixelsToPaintOn();
    return paintedInPlace ? *paintedInPlace : presentation.picture();
}

// The window surface's pixels, when the picture would be copied onto them
// unchanged: no renderer, a scaled picture of exactly the drawable size,
// and 0x00RRGGBB pixels that need no locking. Every paint of a scaled
// picture covers all of it, so nothing is lost by not keeping it.
std::optional<MemorySurface> SdlWindow::windowPixelsToPaintOn()
{
    const MemorySurface& picture = presentation.picture();
    const ClientSize drawable = drawableSize();
    if (renderer != nullptr || presentation.mode() == ScaleMode::None || drawable.width != picture.width() ||
        drawable.height != picture.height()) {
        return std::nullopt;
    }
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (screen == nullptr || screen->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(screen) ||
        screen->w != picture.width() || screen->h != picture.height()) {
        return std::nullopt;
    }
    return MemorySurface::over(static_cast<uint32_t*>(screen->pixels), screen->w, screen->h, screen->pitch);
}

// A window larger than the picture bound on a side (another program can
// make it so; the window's own requests stay within it) shows nothing until
// it is smaller again, and says so once, on every path: the window surface
// would have to hold every pixel of it, and a renderer may be a software
// OpenGL, which sends them all to the display server in one request whose
// size overflows the protocol's (the X library then aborts the program).
void SdlWindow::endPaint()
{
    if (paintedInPlace) {
        paintedInPlace.reset();
        SDL_UpdateWindowSurface(window);
        return;
    }
    const ClientSize drawable = drawableSize();
    const Rect place = presentation.placement(drawable.width, drawable.height);
    if (place.width <= 0 || place.height <= 0) {
        return;
    }
    const bool tooLarge = drawable.width > Presentation::MaxSide || drawable.height > Presentation::MaxSide;
    if (tooLarge) {
        if (!tooLargeTold) {
            std::fprintf(stderr, "corvane: the window is %d x %d, more than %d on a side: nothing is shown until it is smaller\n",
                         drawable.width, drawable.height, Presentation::MaxSide);
        }
        tooLargeTold = true;
        return;
    }
    tooLargeTold = false;
    if (renderer != nullptr) {
        presentThroughRenderer(place);
        return;
    }
    presentThroughSurface(place, drawable.width, drawable.height);
}

void SdlWindow::presentThroughRenderer(const Rect& place)
{
    const MemorySurface& picture = presentation.picture();
    if (texture == nullptr || textureWidth != picture.width() || textureHeight != picture.height()) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, picture.width(),
                                    picture.height());
        textureWidth = picture.width();
        textureHeight = picture.height();
        if (texture == nullptr) {
            return;   // beyond what the renderer holds: the last picture stays
        }
    }
    SDL_UpdateTexture(texture, nullptr, picture.data(), picture.pitch());
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

// Only the bars are filled black; the picture covers the rest.
void SdlWindow::presentThroughSurface(const Rect& place, int32_t drawableWidth, int32_t drawableHeight)
{
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    MemorySurface& picture = presentation.picture();
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), picture.width(), picture.height(), 32,
                                                             picture.pitch(), SDL_PIXELFORMAT_RGB888);
    if (screen == nullptr || source == nullptr) {
        SDL_FreeSurface(source);
        return;   // no memory for the window's pixels: the last picture stays
    }
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    const SDL_Rect bars[] = {
        {0, 0, drawableWidth, place.y},
        {0, place.y + place.height, drawableWidth, drawableHeight - place.y - place.height},
        {0, place.y, place.x, place.height},
        {place.x + place.width, place.y, drawableWidth - place.x - place.width, place.height},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(screen, &bar, black);
        }
    }
    SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_BlitScaled(source, nullptr, screen, &target);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
}

ClientSize SdlWindow::drawableSize() const
{
    int width = 0;
    int height = 0;
    if (window != nullptr) {
        SDL_GetWindowSizeInPixels(window, &width, &height);
    }
    return {width, height};
}

}  // namespace platform
