#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/InProcessWindow.h"

namespace platform {

class VirtualClock;

// The window of a browser page. The page owns the loop: it hands over the
// DOM's events as they come (keys, the mouse, the page's size) and, once per
// animation frame, the time; the host then takes what is due with
// peekMessage and never waits (waitForMessage does nothing here).
//
// Timers are paced by the time passed, not by the animation frames: each
// whole period that has passed since the last tick gives one Timer, and the
// paint it asks for is handed out before the next one, so a 144 Hz display
// walks no faster than a 60 Hz one. Ticks that fall behind by more than
// MaxCatchUpMilliseconds (a hidden tab, a slow frame) are dropped rather
// than run in a burst.
//
// The picture the host paints is kept as the engine drew it; the page copies
// it to its canvas as RGBA (rgba()) once per animation frame and lets the
// browser scale it into placement().
class WebWindow final : public InProcessWindow {
public:
    static constexpr double MaxCatchUpMilliseconds = 100.0;

    // clock: under a virtual clock each Timer moves it by its period.
    explicit WebWindow(VirtualClock* clock = nullptr);

    // What the page hands over.
    void postKey(int32_t virtualKey, bool down, uint32_t modifiers, bool repeat);
    void postButton(MessageType type);
    void postMouseMove(int32_t motionX);
    // The page's size in CSS pixels and in the display's pixels.
    void postResize(int32_t width, int32_t height, int32_t drawableWidth, int32_t drawableHeight);
    // The user left the page (or it asked to close).
    void postClose();
    // A Timer of that timer, in order with the events, for runs that count
    // frames instead of time (the page's time then starts no ticks).
    void postTimer(uint32_t id);
    void stopPacing() { paced = false; }
    // The time of this animation frame, in milliseconds of any one origin.
    void advanceTo(double milliseconds);

    // After a paint: whether the page has something new to show (cleared by
    // takePainted), the picture as rows of red, green, blue, alpha, and
    // where it lands in the drawable area.
    bool takePainted();
    const std::vector<uint8_t>& rgba() const { return pictureRgba; }
    int32_t pictureWidth() const { return presentation.picture().width(); }
    int32_t pictureHeight() const { return presentation.picture().height(); }
    Rect placement() const { return presentation.placement(drawable.width, drawable.height); }
    // What fullscreen the host asked for, for the page to carry out, and
    // what the browser did (it may refuse, or leave fullscreen by itself).
    bool fullscreenWanted() const { return fullscreen; }
    void fullscreenChanged(bool on) { fullscreen = on; }

    bool registerClass(const WindowClass& windowClass) override;
    bool create(const std::string& title) override;
    void move(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight) override;
    void resizeClient(int32_t width, int32_t height) override;
    void setFullscreen(bool on) override { fullscreen = on; }
    bool isFullscreen() const override { return fullscreen; }
    void setVsync(bool) override {}
    void setTimer(uint32_t id, uint32_t periodMilliseconds) override;
    void killTimer(uint32_t id) override;
    bool peekMessage(Message& message) override;
    void endPaint() override;
    ClientSize clientSize() const override { return client; }
    ClientSize drawableSize() const override { return drawable; }
    std::string lastError() const override { return {}; }

private:
    struct Timer {
        uint32_t period = 0;
        double next = 0;       // when its next tick is due
        bool started = false;  // the first time handed over starts it
    };
    void stopTimers() override { timers.clear(); }
    bool dueTimer(Message& message);
    void deliverTick(Message& message, uint32_t id);

    VirtualClock* clock;
    std::deque<Message> events;
    std::map<uint32_t, Timer> timers;
    double now = 0;
    bool painted = false;
    bool fullscreen = false;
    bool paced = true;
    ClientSize client{640, 400};
    ClientSize drawable{640, 400};
    std::vector<uint8_t> pictureRgba;
};

}  // namespace platform
