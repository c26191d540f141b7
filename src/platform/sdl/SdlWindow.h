#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Presentation.h"
#include "platform/Window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

// The real window, on SDL2. Registering the class starts SDL's video
// subsystem and makes the class name the X11 window class, so desktop tools
// find the window by class and by title. Timers are kept by the loop itself,
// which sleeps in SDL's wait until the next one is due: the window runs on
// the one thread, with no timer thread waking it through the display server.
//
// The picture lives in a Presentation between paints; each endPaint shows
// it scaled nearest-neighbour onto the window's drawable area (its pixels,
// so sharp on a high-DPI display), centred on black, through the cheapest
// path the machine has:
// - SDL's accelerated renderer (a streaming texture of the picture's size)
//   where a real GPU draws it;
// - otherwise the window surface: the picture blitted, scaled, into the
//   window's own pixels and sent to the display server, with no OpenGL at
//   all. A software OpenGL would cost a thread per core for one quad. Where
//   the picture fills the window one to one (its first size) and the window's
//   pixels are the picture's own format, the paint goes straight into them,
//   without the picture and the blit in between.
// Vsync, or a renderer named in SDL_RENDER_DRIVER, asks for the renderer
// whatever draws it.
//
// SdlWindow.cpp makes, places and sizes the window; SdlWindow_events.cpp
// turns SDL's events into messages and keeps the timers; SdlWindow_present.cpp
// shows the picture.
class SdlWindow final : public Window {
public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool registerClass(const WindowClass& windowClass) override;
    bool create(const std::string& title) override;
    void move(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight) override;
    void resizeClient(int32_t width, int32_t height) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    void setVsync(bool on) override { vsync = on; }
    void show() override;
    void update() override;
    void destroy() override;
    void setTimer(uint32_t id, uint32_t periodMilliseconds) override;
    void killTimer(uint32_t id) override;
    void invalidate() override;
    bool peekMessage(Message& message) override;
    void waitForMessage() override;
    void dispatch(const Message& message) override;
    void postQuit(int32_t exitCode) override;
    PaintSurface& beginPaint() override;
    void endPaint() override;
    void setPresentation(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight) override;
    ClientSize clientSize() const override;
    ClientSize drawableSize() const override;
    void messageBox(const std::string& text, const std::string& caption) override;
    std::string lastError() const override;

    // Whether an environment variable (as SDL reads it) is set and not empty.
    static bool environmentSet(const char* variable);

private:
    // A running timer: when its next period ends. The loop's own wait ends
    // then, so no thread of SDL's runs to wake it.
    struct RunningTimer {
        uint32_t id = 0;
        std::chrono::steady_clock::duration period;
        std::chrono::steady_clock::time_point due;
    };

    void translate(const SDL_Event& event);
    void translateKey(const SDL_Event& event);
    void translateMouse(const SDL_Event& event);
    void clientResized(int32_t width, int32_t height);
    bool chooseRenderer();
    void presentThroughRenderer(const Rect& place);
    void presentThroughSurface(const Rect& place, int32_t drawableWidth, int32_t drawableHeight);
    std::optional<MemorySurface> windowPixelsToPaintOn();
    void applyOuterRectangle();
    void queue(MessageType type, int32_t virtualKey = 0, uint32_t modifiers = 0);
    bool takeDueTimer(Message& message);
    int millisecondsToNextTimer() const;

    WindowClass windowClass;
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    bool vsync = false;
    bool tooLargeTold = false;
    bool coversDisplay = false;   // fullscreen by hand, where no window manager does it
    Rect windowed;                // the window's place before that
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    Presentation presentation;
    std::optional<MemorySurface> paintedInPlace;   // the window's pixels, between beginPaint and endPaint
    std::deque<Message> waiting;
    std::vector<RunningTimer> timers;
    bool invalid = false;
    bool quitPosted = false;
    int32_t quitCode = 0;
    int32_t outerX = 0;
    int32_t outerY = 0;
    int32_t outerWidth = 0;
    int32_t outerHeight = 0;
    bool placed = false;
    std::string error;
};

}  // namespace platform
