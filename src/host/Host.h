#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Config.h"
#include "host/HostOptions.h"
#include "platform/Window.h"

class Canvas3D;

namespace host {

class WorldWatch;

// The process's exit codes. 255 and 254 are what -1 and -2 become as an
// exit status.
constexpr int ExitClosed = 0;
constexpr int ExitFailed = 1;
constexpr int ExitLoadFailed = 254;
constexpr int ExitCannotOpen = 255;

constexpr const char* ClassName = "Corvane";
constexpr const char* WindowTitle = "corvane_win32";
// The original placement, kept under ScaleMode::None.
constexpr int32_t WindowX = 100;
constexpr int32_t WindowY = 100;
constexpr int32_t OuterWidth = 640;
constexpr int32_t OuterHeight = 436;
// The first client size of a scaled window: the frame, one to one.
constexpr int32_t ClientWidth = 640;
constexpr int32_t ClientHeight = 400;
constexpr uint32_t FrameTimerId = 1001;
constexpr uint32_t FramePeriodMilliseconds = 10;
// Mouse turning: at most this many turn steps in one frame.
constexpr int32_t MaxMouseTurnsPerFrame = 8;
// With --resolution=window the frame is set anew from the drawable size at
// most this often while the window is being resized.
constexpr uint32_t ResizeIntervalMilliseconds = 100;

// The world file: the path given (the command line's operands joined by
// single spaces), of any length; when it is empty, Map.dat as
// platform::findDataFile finds it for the given executable (beside it, or
// where it was installed).
std::string worldPath(const std::string& given, const std::string& executable);

// The whole program on a given window backend: the config file, the command
// line on top of it, the world's path, the display, loading, the window and
// its message loop. Returns the exit code.
int hostMain(const std::vector<std::string>& arguments, platform::Window& window);

// The window procedure and the message loop around one canvas.
//
// Frames are paced by the window: each timer tick marks a frame due and
// invalidates the client area; the next paint renders one frame and presents
// it. Any other paint (uncovering, a click, the first paint) presents the
// last frame again. The window merges pending paints, so at most one frame
// is rendered per paint.
//
// Under ScaleMode::None the frame sits where the first paint's client size
// put it, as the window was first built; otherwise the window shows the frame
// alone, scaled to its size.
class Host {
public:
    // options: the command line's, with the config file's window options
    // and key bindings in settings (the window's own are taken from options).
    Host(Canvas3D& canvas, platform::Window& window, const HostOptions& options, const Settings& settings = Settings());

    // Registers the window class, which opens the display: done before the
    // world is loaded, so that a missing display is told at once. False when
    // it fails, after telling the user.
    bool openDisplay();
    // Opens the window and runs the loop until it ends, waiting between
    // steps; the exit code. The same as start() and then step() until it
    // returns false, which is how a loop that is not ours (a browser's
    // animation callback) drives the host.
    int run();
    // Opens the window at its first size and paints it once; false when the
    // window cannot be made (the user has been told; see exitCode).
    bool start();
    // Handles every message that is due now, without waiting: frames due are
    // rendered and presented. False once the loop has ended.
    bool step();
    // The program's exit code once the loop has ended.
    int exitCode() const;
    void handleMessage(const platform::Message& message);

    bool frameDue = true;
    bool viewportSet = false;
    // corvane --watch: looked at on every frame tick.
    WorldWatch* watch = nullptr;

private:
    void openAtFirstSize();
    void dispatchKeepingLastFrame(const platform::Message& message);
    void paint();
    // Sets the viewport at the first paint and, following the window, when
    // its size asks for another frame; false when the first one fails.
    bool updateViewport(const platform::ClientSize& client);
    platform::ClientSize frameSizeFor(const platform::ClientSize& drawable) const;
    void renderFrame();
    void key(const platform::Message& message, bool down);
    void mouseMoved(int32_t motionX);
    void applyMouseTurns();
    void saveScreenshot();
    void chooseThreads(double milliseconds);
    int fail(const std::string& boxText, const std::string& reason);

    Canvas3D& canvas;
    platform::Window& window;
    const HostOptions& options;
    Settings settings;
    int failureCode = ExitClosed;
    int quitCode = ExitClosed;
    bool ended = false;
    uint32_t viewportTick = 0;                  // when the viewport was last set
    platform::ClientSize refusedFrame;          // a frame size that could not be allocated
    bool outOfMemoryReported = false;
    bool turningWithMouse = false;
    int32_t mouseMotion = 0;   // pixels not yet turned, right is positive
    // The frame's thread count, chosen from the first frames' times on one
    // thread at each frame size (unless --threads or CORVANE_THREADS fixed it).
    bool threadsFixed = false;
    int32_t timedWidth = 0;
    int32_t timedHeight = 0;
    std::vector<double> frameTimes;
};

}  // namespace host
