#include "platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Icon.h"
#include "platform/SdlX11.h"
#include "platform/VirtualKeys.h"

namespace platform {

namespace {

// The size the window is created with, before the host moves it.
constexpr int32_t provisionalWidth = 640;
constexpr int32_t provisionalHeight = 436;

// SDL's key codes as the virtual-key codes of the key table and of the
// host's bindings; keys neither can name give 0 and are not delivered.
int32_t virtualKeyFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_UP: return VK_UP;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    default: break;
    }
    // Each of these runs on without gaps in both numberings.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + int32_t(key - SDLK_F1);
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        return VK_A + int32_t(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return VK_0 + int32_t(key - SDLK_0);
    }
    return 0;
}

uint32_t modifiersFor(Uint16 held)
{
    return ((held & KMOD_SHIFT) != 0 ? ModifierShift : 0) | ((held & KMOD_CTRL) != 0 ? ModifierCtrl : 0) |
           ((held & KMOD_ALT) != 0 ? ModifierAlt : 0);
}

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

bool isSet(const char* variable)
{
    const char* value = SDL_getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Whether there is a display to try. Asking SDL without one would make it
// probe every driver, each leaving its own complaint on stderr, and end on
// one that draws nowhere. SDL_VIDEODRIVER leaves the choice to the user.
bool displayNamed()
{
    return isSet("SDL_VIDEODRIVER") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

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
    if (isSet("DISPLAY")) {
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

    Message message;
    message.type = MessageType::Create;
    dispatch(message);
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

// The renderer where a GPU draws it (or where it was asked for: vsync, or
// SDL_RENDER_DRIVER); otherwise no renderer, and endPaint uses the window
// surface, which SDL must then not build on a renderer of its own. Frames
// are paced by the 10 ms timer either way; vsync only keeps a present from
// tearing.
bool SdlWindow::chooseRenderer()
{
    const bool asked = vsync || isSet("SDL_RENDER_DRIVER");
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

void SdlWindow::resizeClient(int32_t width, int32_t height)
{
    if (window == nullptr) {
        return;
    }
    SDL_SetWindowSize(window, std::max(1, width), std::max(1, height));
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
    SDL_SetWindowSize(window, std::max(1, outerWidth - left - right), std::max(1, outerHeight - top - bottom));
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
    Message message;
    message.type = MessageType::Paint;
    dispatch(message);
}

void SdlWindow::destroy()
{
    if (window == nullptr) {
        return;
    }
    Message message;
    message.type = MessageType::Destroy;
    dispatch(message);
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

// A timer set again restarts its period. A period of 0 counts as 1 ms, so
// the loop still sleeps between its messages.
void SdlWindow::setTimer(uint32_t id, uint32_t periodMilliseconds)
{
    killTimer(id);
    const auto period =
        std::chrono::steady_clock::duration(std::chrono::milliseconds(std::max<uint32_t>(periodMilliseconds, 1)));
    timers.push_back({id, period, std::chrono::steady_clock::now() + period});
}

void SdlWindow::killTimer(uint32_t id)
{
    std::erase_if(timers, [id](const RunningTimer& timer) { return timer.id == id; });
}

// One Timer message for a timer whose period has ended. Its next period
// ends a whole number of periods after the last, so the pace holds; periods
// a long frame has missed give no messages of their own: a late timer does
// not queue up behind itself.
bool SdlWindow::takeDueTimer(Message& message)
{
    const auto now = std::chrono::steady_clock::now();
    for (RunningTimer& timer : timers) {
        if (timer.due > now) {
            continue;
        }
        timer.due += timer.period;
        if (timer.due <= now) {
            timer.due = now + timer.period;
        }
        message = Message();
        message.type = MessageType::Timer;
        message.timerId = timer.id;
        return true;
    }
    return false;
}

// How long the loop may sleep before a timer is due, rounded up to whole
// milliseconds (SDL's wait counts in them); -1 without a timer.
int SdlWindow::millisecondsToNextTimer() const
{
    if (timers.empty()) {
        return -1;
    }
    auto next = timers.front().due;
    for (const RunningTimer& timer : timers) {
        next = std::min(next, timer.due);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    return int(std::max<int64_t>(0, left.count()));
}

void SdlWindow::invalidate()
{
    invalid = true;
}

void SdlWindow::queue(MessageType type, int32_t virtualKey, uint32_t modifiers)
{
    Message message;
    message.type = type;
    message.virtualKey = virtualKey;
    message.modifiers = modifiers;
    waiting.push_back(message);
}

void SdlWindow::translateKey(const SDL_Event& event)
{
    if (const int32_t key = virtualKeyFor(event.key.keysym.sym); key != 0) {
        queue(event.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp, key,
              modifiersFor(event.key.keysym.mod));
        waiting.back().repeat = event.key.repeat != 0;
    }
}

void SdlWindow::translateMouse(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.xrel != 0) {
            Message message;
            message.type = MessageType::MouseMove;
            message.motionX = event.motion.xrel;
            waiting.push_back(message);
        }
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (event.button.button == SDL_BUTTON_LEFT) {
        queue(down ? MessageType::LeftButtonDown : MessageType::LeftButtonUp);
    } else if (event.button.button == SDL_BUTTON_RIGHT) {
        queue(down ? MessageType::RightButtonDown : MessageType::RightButtonUp);
    }
}

void SdlWindow::translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        destroy();   // the session asks the program to end: as a close
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            destroy();
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            clientResized(event.window.data1, event.window.data2);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            invalidate();
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        translateMouse(event);
        return;
    default:
        return;
    }
}

// A new client size: under ScaleMode::None the picture follows it and is
// erased to the background (the whole area is repainted, as a window of a
// redraw-on-resize class is); a scaled picture keeps its size.
void SdlWindow::clientResized(int32_t width, int32_t height)
{
    if (width == clientWidth && height == clientHeight) {
        return;
    }
    clientWidth = width;
    clientHeight = height;
    presentation.clientResized(width, height);
    invalidate();
    Message message;
    message.type = MessageType::Size;
    message.width = width;
    message.height = height;
    waiting.push_back(message);
}

// Messages already translated first; then whatever SDL has waiting; then
// a timer whose period has ended; a pending paint only once nothing else is
// waiting; then sleep until SDL has something or the next timer is due.
bool SdlWindow::getMessage(Message& message)
{
    for (;;) {
        if (quitPosted) {
            message = Message();
            message.exitCode = quitCode;
            return false;
        }
        if (window != nullptr && x11WindowGone()) {
            // Another program destroyed the window: the end of the program,
            // as a close is.
            std::fprintf(stderr, "corvane: the window was destroyed by another program; ending\n");
            destroy();
            continue;
        }
        if (!waiting.empty()) {
            message = waiting.front();
            waiting.pop_front();
            return true;
        }
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            translate(event);
            continue;
        }
        if (window != nullptr && takeDueTimer(message)) {
            return true;
        }
        if (invalid && window != nullptr) {
            message = Message();
            message.type = MessageType::Paint;
            return true;
        }
        if (window == nullptr) {
            // The window is gone and nobody posted the quit message: end the
            // loop rather than sleep forever.
            message = Message();
            return false;
        }
        if (SDL_WaitEventTimeout(&event, millisecondsToNextTimer()) != 0) {
            translate(event);
        }
    }
}

void SdlWindow::dispatch(const Message& message)
{
    if (windowClass.procedure) {
        windowClass.procedure(message);
    }
}

void SdlWindow::postQuit(int32_t exitCode)
{
    quitPosted = true;
    quitCode = exitCode;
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
// make it so) shows what the renderer scales; the window surface would
// have to hold every pixel of it, so that path shows nothing until the
// window is smaller again, and says so once.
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
    if (renderer != nullptr) {
        presentThroughRenderer(place);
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

ClientSize SdlWindow::clientSize() const
{
    return {clientWidth, clientHeight};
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
