#include "host/Host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "cli/CommandLine.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/DataFiles.h"
#include "platform/ExecutablePath.h"
#include "platform/MemorySurface.h"

namespace host {

namespace {

constexpr const char* program = "corvane";

}  // namespace

std::string worldPath(const std::string& given, const std::string& executable)
{
    if (!given.empty()) {
        return given;
    }
    return platform::findDataFile("Map.dat", executable);
}

int hostMain(const std::vector<std::string>& arguments, platform::Window& window)
{
    HostOptions options;
    std::string error;
    if (!parseHostOptions(arguments, options, error)) {
        std::fprintf(stderr, "%s\n", cli::errorLine(program, error).c_str());
        return ExitFailed;
    }
    if (options.help) {
        std::printf(hostUsage, worldPath("", platform::executablePath()).c_str());
        return ExitClosed;
    }
    if (options.version) {
        std::printf("%s\n", cli::versionLine(program).c_str());
        return ExitClosed;
    }
    // The picture is the same for every thread count.
    const int32_t threads = cli::threadsToUse(program, options.threads);
    if (threads == 0) {
        return ExitFailed;
    }
    const std::string path = worldPath(options.world, platform::executablePath());
    const std::string problem = cli::worldFileProblem(path);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: cannot open the world file %s: %s\n", program, path.c_str(), problem.c_str());
        return ExitCannotOpen;
    }
    Canvas3D* canvas = Canvas3D::instance();
    if (canvas == nullptr) {
        std::fprintf(stderr, "%s: out of memory for the engine\n", program);
        return ExitFailed;
    }
    canvas->engine->setThreads(threads);
    int exitCode = ExitClosed;
    {
        Host host(*canvas, window, options);
        // Loading, light maps included, ends before any window exists; the
        // display is asked first, so that without one nobody waits for a bake.
        if (!host.openDisplay()) {
            exitCode = ExitFailed;
        } else if (!canvas->loadWorld(path.c_str())) {
            exitCode = ExitLoadFailed;   // the loader has said why, on stderr
        } else {
            exitCode = host.run();
        }
    }
    delete canvas;
    return exitCode;
}

Host::Host(Canvas3D& canvas, platform::Window& window, const HostOptions& options)
    : canvas(canvas), window(window), options(options)
{
}

bool Host::openDisplay()
{
    platform::WindowClass windowClass;
    windowClass.name = ClassName;
    windowClass.background = platform::MemorySurface::White;
    windowClass.procedure = [this](const platform::Message& message) { handleMessage(message); };
    if (!window.registerClass(windowClass)) {
        fail("RegisterClass failed!", "cannot open a window: " + window.lastError());
        return false;
    }
    return true;
}

int Host::run()
{
    if (!window.create(WindowTitle)) {
        return fail("CreateWindow failed!", "cannot create the window: " + window.lastError());
    }
    window.move(WindowX, WindowY, OuterWidth, OuterHeight);
    window.show();
    window.update();   // the first paint, at once

    platform::Message message;
    while (window.getMessage(message)) {
        // A frame that runs out of memory is dropped; the window stays and
        // shows the last good one.
        try {
            window.dispatch(message);
        } catch (const std::bad_alloc&) {
            if (!outOfMemoryReported) {
                std::fprintf(stderr, "corvane: out of memory while drawing a frame; the last good frame stays\n");
                outOfMemoryReported = true;
            }
        }
    }
    return failureCode != ExitClosed ? failureCode : message.exitCode;
}

// Failing to get a window is a failure, not a normal end: the user is told in
// a box where a display can show one, and on stderr in any case.
int Host::fail(const std::string& boxText, const std::string& reason)
{
    window.messageBox(boxText, "Error");
    std::fprintf(stderr, "corvane: %s\n", reason.c_str());
    return ExitFailed;
}

void Host::handleMessage(const platform::Message& message)
{
    switch (message.type) {
    case platform::MessageType::Create:
        window.setTimer(FrameTimerId, FramePeriodMilliseconds);
        break;
    case platform::MessageType::Destroy:
        window.killTimer(FrameTimerId);
        window.postQuit(ExitClosed);
        break;
    case platform::MessageType::Paint:
        paint();
        break;
    case platform::MessageType::Timer:
        frameDue = true;
        window.invalidate();
        break;
    case platform::MessageType::KeyDown:
        key(message.virtualKey, true);
        break;
    case platform::MessageType::KeyUp:
        key(message.virtualKey, false);
        break;
    case platform::MessageType::LeftButtonDown:
    case platform::MessageType::LeftButtonUp:
        window.invalidate();   // shows the last frame again, renders none
        break;
    default:
        break;
    }
}

// The viewport is set once, from the client size of the first paint; later
// sizes leave the frame where it was, unless the frame follows the window.
void Host::paint()
{
    platform::PaintSurface& surface = window.beginPaint();
    if (!updateViewport(window.clientSize())) {
        window.endPaint();
        std::fprintf(stderr, "corvane: cannot allocate the frame buffer and depth buffer\n");
        failureCode = ExitFailed;
        window.destroy();
        return;
    }
    if (frameDue) {
        canvas.renderFrame();
        frameDue = false;
    }
    canvas.present(surface);
    window.endPaint();
}

bool Host::updateViewport(const platform::ClientSize& client)
{
    const platform::ClientSize frame = frameSizeFor(client);
    if (!viewportSet) {
        viewportSet = true;
        viewportTick = platform::tickCount();
        return canvas.setViewport(client.width, client.height, frame.width, frame.height);
    }
    const bool sameFrame = frame.width == canvas.width && frame.height == canvas.height;
    const bool refused = frame.width == refusedFrame.width && frame.height == refusedFrame.height;
    // While a resize goes on, the frame is made anew at most every interval;
    // the 10 ms timer's paints catch up with the last size.
    if (!options.followWindow || sameFrame || refused ||
        platform::tickCount() - viewportTick < ResizeIntervalMilliseconds) {
        return true;
    }
    viewportTick = platform::tickCount();
    if (!canvas.setViewport(client.width, client.height, frame.width, frame.height)) {
        // The previous frame stays; this size is not tried again.
        refusedFrame = frame;
        std::fprintf(stderr, "corvane: no memory for a %dx%d frame; keeping %dx%d\n", frame.width, frame.height,
                     canvas.width, canvas.height);
        return true;
    }
    frameDue = true;   // the new frame buffer is white until a frame is drawn
    return true;
}

// Following the window, the frame takes the client size within the engine's
// limits, its width cut to a multiple of 4 (at most 3 columns less).
platform::ClientSize Host::frameSizeFor(const platform::ClientSize& client) const
{
    if (!options.followWindow) {
        return {options.resolutionWidth, options.resolutionHeight};
    }
    return {std::clamp(client.width / 4 * 4, Canvas3D::MinFrameWidth, Canvas3D::MaxFrameWidth),
            std::clamp(client.height, Canvas3D::MinFrameHeight, Canvas3D::MaxFrameHeight)};
}

void Host::key(int32_t virtualKey, bool down)
{
    if (canvas.keyEvent(virtualKey, down)) {
        frameDue = true;
        window.invalidate();
    }
}

}  // namespace host
