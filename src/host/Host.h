#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Config.h"
#include "platform/Window.h"

class Canvas3D;

namespace host {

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

// The world file: the arguments joined by single spaces (so a path with
// spaces works quoted or not), of any length; with no argument, or only
// empty ones, Map.dat in the folder of the given executable.
std::string worldPath(const std::vector<std::string>& arguments, const std::string& executable);

// The whole program on a given window backend: --help and --version, the
// world's path, the config file, loading, the window and its message loop.
// Returns the exit code.
int hostMain(const std::vector<std::string>& arguments, platform::Window& window);

// The world at path in a window with these settings (the config file's, with
// the command line's on top): loading, the window and its message loop.
// Returns the exit code. CORVANE_THREADS, when set, fixes the threads.
int runWorld(const std::string& path, Settings settings, platform::Window& window);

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
    Host(Canvas3D& canvas, platform::Window& window, const Settings& settings = Settings());

    // Registers the class, opens the window and runs the loop; the exit code.
    int run();
    void handleMessage(const platform::Message& message);

    bool frameDue = true;
    bool viewportSet = false;

private:
    void openAtFirstSize();
    void paint();
    void renderFrame();
    void key(const platform::Message& message, bool down);
    void mouseMoved(int32_t motionX);
    void applyMouseTurns();
    void saveScreenshot();
    void chooseThreads(double milliseconds);
    int fail(const std::string& boxText, const std::string& reason);

    Canvas3D& canvas;
    platform::Window& window;
    Settings settings;
    int failureCode = ExitClosed;
    bool turningWithMouse = false;
    int32_t mouseMotion = 0;   // pixels not yet turned, right is positive
    // The frame's thread count, chosen from the first frames' times on one
    // thread at each frame size (unless CORVANE_THREADS fixed it).
    bool threadsFixed = false;
    int32_t timedWidth = 0;
    int32_t timedHeight = 0;
    std::vector<double> frameTimes;
};

}  // namespace host
