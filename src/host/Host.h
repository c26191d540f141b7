#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
constexpr int32_t WindowX = 100;
constexpr int32_t WindowY = 100;
constexpr int32_t OuterWidth = 640;
constexpr int32_t OuterHeight = 436;
constexpr uint32_t FrameTimerId = 1001;
constexpr uint32_t FramePeriodMilliseconds = 10;

// The world file: the arguments joined by single spaces (so a path with
// spaces works quoted or not), of any length; with no argument, or only
// empty ones, Map.dat in the folder of the given executable.
std::string worldPath(const std::vector<std::string>& arguments, const std::string& executable);

// The whole program on a given window backend: --help and --version, the
// world's path, loading, the window and its message loop. Returns the exit
// code.
int hostMain(const std::vector<std::string>& arguments, platform::Window& window);

// The window procedure and the message loop around one canvas.
//
// Frames are paced by the window: each timer tick marks a frame due and
// invalidates the client area; the next paint renders one frame and presents
// it. Any other paint (uncovering, a click, the first paint) presents the
// last frame again. The window merges pending paints, so at most one frame
// is rendered per paint.
class Host {
public:
    Host(Canvas3D& canvas, platform::Window& window);

    // Registers the class, opens the window and runs the loop; the exit code.
    int run();
    void handleMessage(const platform::Message& message);

    bool frameDue = true;
    bool viewportSet = false;

private:
    void paint();
    void key(int32_t virtualKey, bool down);
    int fail(const std::string& boxText, const std::string& reason);

    Canvas3D& canvas;
    platform::Window& window;
    int failureCode = ExitClosed;
    bool outOfMemoryReported = false;
};

}  // namespace host
