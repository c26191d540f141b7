#include "host/Host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "host/Screenshot.h"
#include "platform/ExecutablePath.h"
#include "platform/MemorySurface.h"
#include "platform/WorkerPool.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace host {

namespace {

// A frame's threads pay off only for frames that take longer than this on
// one: below it the frame is cheap at 100 a second and more threads only
// cost the processor their meetings.
constexpr double ThreadsPayOffMilliseconds = 4.0;
// Frames timed on one thread before the count is chosen; the very first one
// at a size fills the surface cache and is left out.
constexpr size_t TimedFrames = 8;

// CORVANE_THREADS: threads for the light-map bake and for drawing; 0 when
// unset or not a number from 1 to 256 (all cores for the bake, and the
// window chooses for its frames). The picture is the same for every count.
int32_t threadsFromEnvironment()
{
    const char* text = std::getenv("CORVANE_THREADS");
    if (!text) {
        return 0;
    }
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || count < 1 || count > 256) {
        std::fprintf(stderr, "corvane: CORVANE_THREADS=%s is not a thread count from 1 to 256; using all cores\n", text);
        return 0;
    }
    return int32_t(count);
}

void printUsage(const std::string& defaultWorld)
{
    std::printf(
        "Usage: corvane [WORLD]\n"
        "       corvane --help | --version\n"
        "\n"
        "Opens a window and walks through the world file WORLD, rendered on the CPU.\n"
        "The whole argument list, joined by single spaces, is the path, so a path\n"
        "with spaces works quoted or not. A world named --help is ./--help.\n"
        "Default world: %s\n"
        "\n"
        "Controls:\n"
        "  Up, Down / W, S    walk forward, backward\n"
        "  Left, Right / A, D turn left, right\n"
        "  Page Down / R      rise\n"
        "  Page Up / F        sink\n"
        "  right mouse button held: turn with the mouse\n"
        "  F1                 statistics line on, off\n"
        "  F11, Alt+Enter     fullscreen on, off\n"
        "  PrintScreen        save the frame as a PNG\n"
        "  Ctrl+Q, closing the window: quit\n"
        "Settings and key bindings: %s\n"
        "\n"
        "Exit codes: 0 closed; 255 the world file cannot be opened; 254 loading failed;\n"
        "1 the window or the frame buffer could not be created.\n",
        defaultWorld.c_str(), configPath().c_str());
}

bool canOpenForReading(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

}  // namespace

std::string worldPath(const std::vector<std::string>& arguments, const std::string& executable)
{
    std::string joined;
    for (const std::string& argument : arguments) {
        if (&argument != &arguments.front()) {
            joined += ' ';
        }
        joined += argument;
    }
    if (!joined.empty()) {
        return joined;
    }
    // The folder is everything before the last separator; a program whose
    // path the system does not tell looks in the working folder.
    const size_t separator = executable.rfind('/');
    const std::string folder = separator == std::string::npos ? "." : executable.substr(0, separator);
    return folder + "/Map.dat";
}

int hostMain(const std::vector<std::string>& arguments, platform::Window& window)
{
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        printUsage(worldPath({}, platform::executablePath()));
        return ExitClosed;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("corvane %s\n", CORVANE_VERSION);
        return ExitClosed;
    }
    Settings settings;
    loadConfig(configPath(), settings);
    return runWorld(worldPath(arguments, platform::executablePath()), settings, window);
}

int runWorld(const std::string& path, Settings settings, platform::Window& window)
{
    if (!canOpenForReading(path)) {
        std::fprintf(stderr, "corvane: cannot open the world file %s\n", path.c_str());
        return ExitCannotOpen;
    }
    Canvas3D* canvas = Canvas3D::instance();
    if (canvas == nullptr) {
        std::fprintf(stderr, "corvane: out of memory for the engine\n");
        return ExitFailed;
    }
    const int32_t threads = threadsFromEnvironment();
    canvas->engine->setThreads(threads != 0 ? threads : WorkerPool::hardwareThreads());
    // Loading, light maps included, ends before any window exists.
    if (!canvas->loadWorld(path.c_str())) {
        delete canvas;
        std::fflush(stdout);   // the loader's own messages first
        std::fprintf(stderr, "corvane: loading the world file %s failed\n", path.c_str());
        return ExitLoadFailed;
    }
    settings.frameThreads = threads;
    int exitCode = ExitClosed;
    {
        Host host(*canvas, window, settings);
        exitCode = host.run();
    }
    delete canvas;
    return exitCode;
}

Host::Host(Canvas3D& canvas, platform::Window& window, const Settings& settings)
    : canvas(canvas), window(window), settings(settings)
{
    threadsFixed = settings.frameThreads != 0;
    if (!threadsFixed) {
        canvas.engine->setThreads(1);   // until the first frames' times say otherwise
    }
}

int Host::run()
{
    platform::WindowClass windowClass;
    windowClass.name = ClassName;
    windowClass.background = platform::MemorySurface::White;
    windowClass.procedure = [this](const platform::Message& message) { handleMessage(message); };
    if (!window.registerClass(windowClass)) {
        return fail("RegisterClass failed!", "cannot open a window: " + window.lastError());
    }
    window.setVsync(settings.window.vsync);
    if (!window.create(WindowTitle)) {
        return fail("CreateWindow failed!", "cannot create the window: " + window.lastError());
    }
    openAtFirstSize();
    window.update();   // the first paint, at once

    platform::Message message;
    while (window.getMessage(message)) {
        window.dispatch(message);
    }
    return failureCode != ExitClosed ? failureCode : message.exitCode;
}

// Under ScaleMode::None the original placement; otherwise the asked-for
// client size, 640 x 400 by default, where the desktop puts it.
void Host::openAtFirstSize()
{
    const WindowOptions& options = settings.window;
    const bool sized = options.width > 0 && options.height > 0;
    if (sized) {
        window.resizeClient(options.width, options.height);
    } else if (options.scale == platform::ScaleMode::None) {
        window.move(WindowX, WindowY, OuterWidth, OuterHeight);
    } else {
        window.resizeClient(ClientWidth, ClientHeight);
    }
    window.show();
    if (options.fullscreen) {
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

// The viewport is set once, from the client size of the first paint. Under
// ScaleMode::None later sizes leave the frame where it was; otherwise the
// window scales the frame to whatever size it has.
void Host::paint()
{
    const platform::ClientSize client = window.clientSize();
    if (!viewportSet) {
        viewportSet = true;
        if (!canvas.setViewport(client.width, client.height)) {
            std::fprintf(stderr, "corvane: cannot allocate the frame buffer and depth buffer\n");
            failureCode = ExitFailed;
            window.destroy();
            return;
        }
    }
    if (frameDue) {
        renderFrame();
        frameDue = false;
    }
    const bool scaled = settings.window.scale != platform::ScaleMode::None;
    window.setPresentation(settings.window.scale, canvas.width, canvas.height);
    platform::PaintSurface& surface = window.beginPaint();
    if (scaled) {
        canvas.presentFrame(surface);
    } else {
        canvas.present(surface);
    }
    window.endPaint();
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
    std::fprintf(stderr, "corvane: saved the frame as %s\n", path.c_str());
}

}  // namespace host
