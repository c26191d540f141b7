#include "host/Host.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/ExecutablePath.h"
#include "platform/MemorySurface.h"
#include "platform/WorkerPool.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace host {

namespace {

// CORVANE_THREADS: threads for the light-map bake and for drawing; unset or
// not a number from 1 to 256: all cores. The picture is the same for every count.
int32_t threadsFromEnvironment()
{
    const char* text = std::getenv("CORVANE_THREADS");
    if (!text) {
        return WorkerPool::hardwareThreads();
    }
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || count < 1 || count > 256) {
        std::fprintf(stderr, "corvane: CORVANE_THREADS=%s is not a thread count from 1 to 256; using all cores\n", text);
        return WorkerPool::hardwareThreads();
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
        "  Up, Down           walk forward, backward\n"
        "  Left, Right        turn left, right\n"
        "  Page Down          rise\n"
        "  Page Up            sink\n"
        "  F1                 statistics line on, off\n"
        "  closing the window quits\n"
        "\n"
        "Exit codes: 0 closed; 255 the world file cannot be opened; 254 loading failed;\n"
        "1 the window or the frame buffer could not be created.\n",
        defaultWorld.c_str());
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
    const std::string path = worldPath(arguments, platform::executablePath());
    if (!canOpenForReading(path)) {
        std::fprintf(stderr, "corvane: cannot open the world file %s\n", path.c_str());
        return ExitCannotOpen;
    }
    Canvas3D* canvas = Canvas3D::instance();
    if (canvas == nullptr) {
        std::fprintf(stderr, "corvane: out of memory for the engine\n");
        return ExitFailed;
    }
    canvas->engine->setThreads(threadsFromEnvironment());
    // Loading, light maps included, ends before any window exists.
    if (!canvas->loadWorld(path.c_str())) {
        delete canvas;
        std::fflush(stdout);   // the loader's own messages first
        std::fprintf(stderr, "corvane: loading the world file %s failed\n", path.c_str());
        return ExitLoadFailed;
    }
    int exitCode = ExitClosed;
    {
        Host host(*canvas, window);
        exitCode = host.run();
    }
    delete canvas;
    return exitCode;
}

Host::Host(Canvas3D& canvas, platform::Window& window) : canvas(canvas), window(window) {}

int Host::run()
{
    platform::WindowClass windowClass;
    windowClass.name = ClassName;
    windowClass.background = platform::MemorySurface::White;
    windowClass.procedure = [this](const platform::Message& message) { handleMessage(message); };
    if (!window.registerClass(windowClass)) {
        return fail("RegisterClass failed!", "cannot open a window: " + window.lastError());
    }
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
            canvas.engine->busy = false;  // the frame was left half done: take keys again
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
// sizes leave the frame where it was.
void Host::paint()
{
    platform::PaintSurface& surface = window.beginPaint();
    const platform::ClientSize client = window.clientSize();
    if (!viewportSet) {
        viewportSet = true;
        if (!canvas.setViewport(client.width, client.height)) {
            window.endPaint();
            std::fprintf(stderr, "corvane: cannot allocate the frame buffer and depth buffer\n");
            failureCode = ExitFailed;
            window.destroy();
            return;
        }
    }
    if (frameDue) {
        canvas.renderFrame();
        frameDue = false;
    }
    canvas.present(surface);
    window.endPaint();
}

void Host::key(int32_t virtualKey, bool down)
{
    if (canvas.keyEvent(virtualKey, down)) {
        frameDue = true;
        window.invalidate();
    }
}

}  // namespace host
