#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/InProcessWindow.h"
#include "platform/MemorySurface.h"

namespace platform {

class VirtualClock;

// A window without a display, for tests and headless runs. The messages it
// hands out are a script given in advance; its client area is a
// MemorySurface, white until something is drawn. When the script is used up
// the window closes as if the user had closed it (Destroy), so a host's loop
// ends by itself.
//
// Scripted messages that follow each other arrive at once, so the paints
// they ask for merge into one; before a Timer message and before a probe,
// time passes and a pending paint is dispatched first.
//
// Scripted Timer messages are delivered only for a timer that is set, and
// each moves the virtual clock (if one is given) by that timer's period, so
// a script replays the same times on every run. A scripted Size message
// resizes and erases the client area and invalidates it. A probe runs a
// test's check between two messages, while the program is in its loop.
//
// The client area shows the painted picture the way a display would: after
// each paint it is composed from the picture, scaled into place on black
// (under ScaleMode::None it is the picture). Fullscreen makes the client area
// the desktop's size, DesktopWidth x DesktopHeight.
class HeadlessWindow final : public InProcessWindow {
public:
    static constexpr int32_t DesktopWidth = 1920;
    static constexpr int32_t DesktopHeight = 1080;

    // The decorations around the client area, so that a move to an outer
    // size leaves the client size a real window would have.
    struct Decorations {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    HeadlessWindow();
    HeadlessWindow(Decorations decorations, VirtualClock* clock);

    // The script, in delivery order.
    void post(const Message& message);
    void postTimer(uint32_t id);
    void postKey(int32_t virtualKey, bool down);
    void postClick();
    void postResize(int32_t clientWidth, int32_t clientHeight);
    void postKey(int32_t virtualKey, bool down, uint32_t modifiers);
    void postRightButton(bool down);
    void postMouseMove(int32_t motionX);
    // Runs a test's check at this point of the script, between two
    // messages, after any paint that is pending there.
    void postProbe(std::function<void()> probe);
    // Nothing is due at this point of the script: peekMessage says so once
    // (after any pending paint), as a window does between a browser's
    // animation frames, so a caller's step returns here.
    void postIdle();

    // What a test may make fail.
    void failRegisterClass() { refuseClass = true; }
    void failCreate() { refuseWindow = true; }

    bool registerClass(const WindowClass& windowClass) override;
    bool create(const std::string& title) override;
    void move(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight) override;
    void resizeClient(int32_t width, int32_t height) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override { return fullscreen; }
    void setVsync(bool on) override { vsync = on; }
    void setTimer(uint32_t id, uint32_t periodMilliseconds) override;
    void killTimer(uint32_t id) override;
    // Never waits: the script's next message is due, except at a postIdle.
    bool peekMessage(Message& message) override;
    void endPaint() override;
    ClientSize clientSize() const override;
    ClientSize drawableSize() const override { return clientSize(); }
    std::string lastError() const override;

    // What happened, for tests to check.
    const MemorySurface& client() const { return clientArea; }
    // The picture of the last paint, before it was scaled.
    const MemorySurface& picture() const { return presentation.picture(); }
    ScaleMode scaleMode() const { return presentation.mode(); }
    bool vsyncAsked() const { return vsync; }
    const WindowClass& registeredClass() const { return windowClass; }
    bool wasCreated() const { return created; }
    bool isOpen() const { return open; }
    bool isVisible() const { return visible; }
    const std::string& title() const { return windowTitle; }
    int32_t paintCount() const { return paints; }
    bool timerIsSet(uint32_t id) const { return timers.count(id) != 0; }

private:
    void stopTimers() override { timers.clear(); }

    Decorations decorations;
    VirtualClock* clock;
    struct Step {
        Message message;
        std::function<void()> probe;
        bool idle = false;
    };
    std::deque<Step> script;
    bool classRegistered = false;
    bool refuseClass = false;
    bool refuseWindow = false;
    bool created = false;
    int32_t paints = 0;
    std::map<uint32_t, uint32_t> timers;   // id -> period in milliseconds
    std::string windowTitle;
    std::string error;
    bool fullscreen = false;
    bool vsync = false;
    ClientSize windowedSize;
    MemorySurface clientArea;
};

}  // namespace platform
