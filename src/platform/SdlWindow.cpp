#include "platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Icon.h"
#include "platform/VirtualKeys.h"

namespace platform {

namespace {

// The size the window is created with, before the host moves it.
constexpr int32_t provisionalWidth = 640;
constexpr int32_t provisionalHeight = 436;

// SDL's key codes as the virtual-key codes of the engine's key table. Keys
// the table does not know are not delivered: they would map to no action.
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
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + int32_t(key - SDLK_F1);   // both run on without gaps
    }
    return 0;
}

// Runs on SDL's timer thread: only pushes an event, and only when the
// previous one has been taken, so a loop busy with a long frame finds one
// Timer waiting, not a backlog.
Uint32 timerTick(Uint32 interval, void* parameter)
{
    auto* slot = static_cast<SdlWindow::TimerSlot*>(parameter);
    if (!slot->active) {
        return 0;
    }
    if (!slot->pending.exchange(true)) {
        SDL_Event event{};
        event.type = slot->eventType;
        event.user.code = Sint32(slot->id);
        SDL_PushEvent(&event);
    }
    return interval;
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

SdlWindow::SdlWindow() : surface(0, 0) {}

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
        // Stops the timer thread before the slots it reads are freed.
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
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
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
    timerEventType = SDL_RegisterEvents(1);
    if (timerEventType == Uint32(-1)) {
        error = "no SDL event type left for the timer";
        return false;
    }
    windowClass = registered;
    surface = MemorySurface(0, 0, windowClass.background);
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
    // No SDL_RENDERER_PRESENTVSYNC: the 10 ms timer sets the pace.
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    setIcon(window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    resizeClient(width, height);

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
    resizeClient(width, height);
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
    for (auto& slot : timers) {
        if (slot->active) {
            SDL_RemoveTimer(slot->sdlTimer);
            slot->active = false;
        }
    }
    SDL_DestroyTexture(texture);
    texture = nullptr;
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    SDL_DestroyWindow(window);
    window = nullptr;
    invalid = false;
}

SdlWindow::TimerSlot* SdlWindow::findTimer(uint32_t id)
{
    for (auto& slot : timers) {
        if (slot->active && slot->id == id) {
            return slot.get();
        }
    }
    return nullptr;
}

void SdlWindow::setTimer(uint32_t id, uint32_t periodMilliseconds)
{
    killTimer(id);   // setting a timer again restarts it
    auto slot = std::make_unique<TimerSlot>();
    slot->eventType = timerEventType;
    slot->id = id;
    slot->active = true;
    slot->sdlTimer = SDL_AddTimer(periodMilliseconds, timerTick, slot.get());
    if (slot->sdlTimer == 0) {
        return;   // no timer thread: the window still paints on demand
    }
    timers.push_back(std::move(slot));
}

void SdlWindow::killTimer(uint32_t id)
{
    TimerSlot* slot = findTimer(id);
    if (slot == nullptr) {
        return;
    }
    SDL_RemoveTimer(slot->sdlTimer);
    slot->active = false;
}

void SdlWindow::invalidate()
{
    invalid = true;
}

void SdlWindow::queue(MessageType type, int32_t virtualKey)
{
    Message message;
    message.type = type;
    message.virtualKey = virtualKey;
    waiting.push_back(message);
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
            resizeClient(event.window.data1, event.window.data2);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            invalidate();
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const int32_t key = virtualKeyFor(event.key.keysym.sym); key != 0) {
            queue(event.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp, key);
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            queue(event.type == SDL_MOUSEBUTTONDOWN ? MessageType::LeftButtonDown : MessageType::LeftButtonUp);
        }
        return;
    default:
        break;
    }
    if (event.type == timerEventType) {
        for (auto& slot : timers) {
            if (slot->id == uint32_t(event.user.code)) {
                slot->pending = false;
            }
        }
        if (findTimer(uint32_t(event.user.code)) != nullptr && window != nullptr) {
            Message message;
            message.type = MessageType::Timer;
            message.timerId = uint32_t(event.user.code);
            waiting.push_back(message);
        }
    }
}

// A new client size: the picture is erased to the background (the whole
// area is repainted, as a window of a redraw-on-resize class is) and the
// texture follows the size, which is also the renderer's logical size.
void SdlWindow::resizeClient(int32_t width, int32_t height)
{
    if (width == surface.width() && height == surface.height()) {
        return;
    }
    surface.resize(width, height);
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (width > 0 && height > 0) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        SDL_RenderSetLogicalSize(renderer, width, height);
    }
    invalidate();
    Message message;
    message.type = MessageType::Size;
    message.width = width;
    message.height = height;
    waiting.push_back(message);
}

// Messages already translated first; then whatever SDL has waiting; a
// pending paint only once nothing else is waiting; then sleep until SDL has
// something.
bool SdlWindow::getMessage(Message& message)
{
    for (;;) {
        if (quitPosted) {
            message = Message();
            message.exitCode = quitCode;
            return false;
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
        if (SDL_WaitEvent(&event)) {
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

PaintSurface& SdlWindow::beginPaint()
{
    invalid = false;
    return surface;
}

// The picture goes row by row into the streaming texture, whose rows may be
// longer than the picture's.
void SdlWindow::endPaint()
{
    if (texture == nullptr) {
        return;
    }
    void* target = nullptr;
    int targetPitch = 0;
    if (SDL_LockTexture(texture, nullptr, &target, &targetPitch) != 0) {
        return;
    }
    const auto* source = reinterpret_cast<const uint8_t*>(surface.data());
    auto* rows = static_cast<uint8_t*>(target);
    for (int32_t row = 0; row < surface.height(); ++row) {
        std::memcpy(rows + size_t(row) * size_t(targetPitch), source + size_t(row) * size_t(surface.pitch()),
                    size_t(surface.pitch()));
    }
    SDL_UnlockTexture(texture);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

ClientSize SdlWindow::clientSize() const
{
    return {surface.width(), surface.height()};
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
