#include "host/Host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>

#include "cli/CommandLine.h"
#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "host/Screenshot.h"
#include "host/WorldWatch.h"
#include "platform/Clock.h"
#include "platform/DataFiles.h"
#include "platform/ExecutablePath.h"
#include "platform/FileNames.h"
#include "platform/MemorySurface.h"
#include "platform/WorkerPool.h"
#include "worldgen/WorldSource.h"

namespace host {

namespace {

// A frame's threads pay off only for frames that take longer than this on
// one: below it the frame is cheap at 100 a second and more threads only
// cost the processor their meetings.
constexpr double ThreadsPayOffMilliseconds = 4.0;
// Frames timed on one thread before the count is chosen; the very first one
// at a size fills the surface cache and is left out.
constexpr size_t TimedFrames = 8;

constexpr const char* program = "corvane";

// The world file as it is, or a plan picture or rooms description made
// into a world first.
bool loadWorld(Canvas3D& canvas, const std::string& path)
{
    const io::WorldSource source(path, program);
    return !source.loadPath().empty() && canvas.loadWorld(source.loadPath().c_str());
}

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
        std::printf(hostUsage, worldPath("", platform::executablePath()).c_str(), configPath().c_str());
        return ExitClosed;
    }
    if (options.version) {
        std::printf("%s\n", cli::versionLine(program).c_str());
        return ExitClosed;
    }
    // The command line's window options go on top of the config file's: the
    // line is read again over what the file set (it was good the first time).
    Settings settings;
    loadConfig(configPath(), settings);
    options.window = settings.window;
    parseHostOptions(arguments, options, error);
    settings.window = options.window;

    // The bake takes every thread it is given; frames only as many as pay
    // off, unless the count was asked for. The picture is the same for every count.
    const int32_t threads = cli::threadsToUse(program, options.threads);
    if (threads == 0) {
        return ExitFailed;
    }
    const bool threadsAskedFor = options.threads.has_value() || std::getenv("CORVANE_THREADS") != nullptr;
    settings.frameThreads = threadsAskedFor ? threads : 0;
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
        Host host(*canvas, window, options, settings);
        std::optional<WorldWatch> watch;
        if (options.watch) {
            host.watch = &watch.emplace(path, threads);
        }
        // Loading, light maps included, ends before any window exists; the
        // display is asked first, so that without one nobody waits for a bake.
        if (!host.openDisplay()) {
            exitCode = ExitFailed;
        } else if (!loadWorld(*canvas, path)) {
            exitCode = ExitLoadFailed;   // the maker or the loader has said why, on stderr
        } else {
            exitCode = host.run();
        }
    }
    delete canvas;
    return exitCode;
}

Host::Host(Canvas3D& canvas, platform::Window& window, const HostOptions& options, const Settings& settings)
    : canvas(canvas), window(window), options(options), settings(settings)
{
    threadsFixed = settings.frameThreads != 0;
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
    if (start()) {
        while (step()) {
            window.waitForMessage();
        }
    }
    return exitCode();
}

bool Host::start()
{
    if (!threadsFixed) {
        canvas.engine->setThreads(1);   // until the first frames' times say otherwise
    }
    window.setVsync(options.window.vsync);
    if (!window.create(WindowTitle)) {
        failureCode = fail("CreateWindow failed!", "cannot create the window: " + window.lastError());
        ended = true;
        return false;
    }
    openAtFirstSize();
    window.update();   // the first paint, at once
    return true;
}

bool Host::step()
{
    platform::Message message;
    while (!ended && window.peekMessage(message)) {
        if (message.type == platform::MessageType::Quit) {
            ended = true;
            quitCode = message.exitCode;
            break;
        }
        dispatchKeepingLastFrame(message);
    }
    return !ended;
}

int Host::exitCode() const
{
    return failureCode != ExitClosed ? failureCode : quitCode;
}

// A frame that runs out of memory is dropped; the window stays and shows the
// last good one.
void Host::dispatchKeepingLastFrame(const platform::Message& message)
{
    try {
        window.dispatch(message);
    } catch (const std::bad_alloc&) {
        canvas.engine->busy = false;  // the frame was left half done: take keys again
        if (!outOfMemoryReported) {
            std::fprintf(stderr, "corvane: out of memory while drawing a frame; the last good frame stays\n");
            outOfMemoryReported = true;
        }
    }
}

// Under ScaleMode::None the original placement; otherwise the asked-for
// client size, 640 x 400 by default, where the desktop puts it.
void Host::openAtFirstSize()
{
    const WindowOptions& first = options.window;
    const bool sized = first.width > 0 && first.height > 0;
    if (sized) {
        window.resizeClient(first.width, first.height);
    } else if (first.scale == platform::ScaleMode::None) {
        window.move(WindowX, WindowY, OuterWidth, OuterHeight);
    } else {
        window.resizeClient(ClientWidth, ClientHeight);
    }
    window.show();
    if (first.fullscreen) {
        window.setFullscreen(true);
    }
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
        if (watch != nullptr) {
            watch->poll(canvas, platform::tickCount());
        }
        frameDue = true;
        window.invalidate();
        break;
    case platform::MessageType::KeyDown:
        key(message, true);
        break;
    case platform::MessageType::KeyUp:
        key(message, false);
        break;
    case platform::MessageType::LeftButtonDown:
    case platform::MessageType::LeftButtonUp:
        window.invalidate();   // shows the last frame again, renders none
        break;
    case platform::MessageType::RightButtonDown:
    case platform::MessageType::RightButtonUp:
        turningWithMouse = message.type == platform::MessageType::RightButtonDown;
        mouseMotion = 0;
        break;
    case platform::MessageType::MouseMove:
        mouseMoved(message.motionX);
        break;
    default:
        break;
    }
}

// The viewport is set from the client size of the first paint, and again
// only when the frame follows the window. Under ScaleMode::None later sizes
// leave the frame where it was; otherwise the window scales the frame to
// whatever size it has.
void Host::paint()
{
    if (!updateViewport(window.clientSize())) {
        std::fprintf(stderr, "corvane: cannot allocate the frame buffer and depth buffer\n");
        failureCode = ExitFailed;
        window.destroy();
        return;
    }
    if (frameDue) {
        renderFrame();
        frameDue = false;
    }
    const bool scaled = options.window.scale != platform::ScaleMode::None;
    window.setPresentation(options.window.scale, canvas.width, canvas.height);
    platform::PaintSurface& surface = window.beginPaint();
    if (scaled) {
        canvas.presentFrame(surface);
    } else {
        canvas.present(surface);
    }
    window.endPaint();
}

bool Host::updateViewport(const platform::ClientSize& client)
{
    const platform::ClientSize frame = frameSizeFor(window.drawableSize());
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

// Following the window, the frame takes the drawable size within the
// engine's limits.
platform::ClientSize Host::frameSizeFor(const platform::ClientSize& drawable) const
{
    if (!options.followWindow) {
        return {options.resolutionWidth, options.resolutionHeight};
    }
    return {std::clamp(drawable.width, Canvas3D::MinFrameWidth, Canvas3D::MaxFrameWidth),
            std::clamp(drawable.height, Canvas3D::MinFrameHeight, Canvas3D::MaxFrameHeight)};
}

void Host::renderFrame()
{
    applyMouseTurns();
    const auto started = std::chrono::steady_clock::now();
    canvas.renderFrame();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    chooseThreads(took.count());
}

// Times the frames of each frame size on one thread; once enough are timed,
// a median above ThreadsPayOffMilliseconds gets a thread per that much of it
// (all cores at most). The picture is the same whatever the count.
void Host::chooseThreads(double milliseconds)
{
    if (threadsFixed) {
        return;
    }
    if (canvas.width != timedWidth || canvas.height != timedHeight) {
        timedWidth = canvas.width;
        timedHeight = canvas.height;
        frameTimes.clear();
        canvas.engine->setThreads(1);
        return;   // this frame filled the surface cache, or ran on other threads
    }
    if (frameTimes.size() >= TimedFrames) {
        return;
    }
    frameTimes.push_back(milliseconds);
    if (frameTimes.size() < TimedFrames) {
        return;
    }
    std::vector<double> sorted = frameTimes;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    if (median > ThreadsPayOffMilliseconds) {
        const int32_t wanted = int32_t(std::ceil(median / ThreadsPayOffMilliseconds));
        canvas.engine->setThreads(std::min(wanted, WorkerPool::hardwareThreads()));
    }
}

// A key the bindings know does what they say (an engine action, or a
// command of the window's own on key-down); any other goes to the key table.
// A key-up also finds the key's plain binding, so that a walk stops when
// Ctrl was pressed while its key was held.
void Host::key(const platform::Message& message, bool down)
{
    std::optional<Binding> binding = settings.keys.find(message.virtualKey, message.modifiers);
    if (!binding && !down) {
        binding = settings.keys.find(message.virtualKey, 0);
    }
    if (!binding) {
        if (canvas.keyEvent(message.virtualKey, down)) {
            frameDue = true;
            window.invalidate();
        }
        return;
    }
    if (binding->kind == Binding::Kind::Action) {
        if (canvas.engine->handleAction(down, binding->action)) {
            frameDue = true;
            window.invalidate();
        }
        return;
    }
    if (!down || message.repeat) {
        return;   // a held key toggles or saves once
    }
    switch (binding->kind) {
    case Binding::Kind::Fullscreen:
        window.setFullscreen(!window.isFullscreen());
        break;
    case Binding::Kind::Quit:
        window.destroy();   // as a close: Destroy posts the quit message
        break;
    case Binding::Kind::Screenshot:
        saveScreenshot();
        break;
    default:
        break;
    }
}

// Motion with the right button held adds up; the next frame turns by the
// whole turn steps it covers. More than a frame's worth is not kept, so the
// view stops turning when the mouse stops.
void Host::mouseMoved(int32_t motionX)
{
    if (!turningWithMouse) {
        return;
    }
    const int32_t most = MaxMouseTurnsPerFrame * settings.mouseTurnPixels;
    mouseMotion = std::clamp(mouseMotion + motionX, -most, most);
}

void Host::applyMouseTurns()
{
    const int32_t steps = mouseMotion / settings.mouseTurnPixels;
    if (steps == 0 || !canvas.engine->ready || canvas.engine->busy) {
        return;
    }
    mouseMotion -= steps * settings.mouseTurnPixels;
    canvas.engine->camera->turn(steps);
}

void Host::saveScreenshot()
{
    std::string problem;
    const std::string path = host::saveScreenshot(canvas, screenshotFolder(), problem);
    if (path.empty()) {
        std::fprintf(stderr, "corvane: cannot save the screenshot: %s\n", problem.c_str());
        return;
    }
    // The whole path: the working folder it may have gone to is not where
    // the person looks for it.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(platform::pathOf(path), error).lexically_normal();
    std::fprintf(stderr, "corvane: saved the frame as %s\n", error ? path.c_str() : platform::utf8Of(whole).c_str());
}

}  // namespace host
