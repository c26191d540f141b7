// corvane-render: the engine without a window. It drives the same Canvas3D
// calls the window host makes (load, set the viewport once, then per timer
// tick: key events, render), so what it writes is what the window would show.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "FrameOutput.h"
#include "RenderOptions.h"
#include "cli/CommandLine.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "render/Renderer.h"
#include "platform/FileNames.h"
#include "platform/ProgramStart.h"

namespace {

constexpr const char* program = "corvane-render";
constexpr int exitCannotOpen = 255;
constexpr int exitLoadFailed = 254;
constexpr int exitError = 1;
// A timer message every 10 ms drives the window's frames.
constexpr uint32_t tickMilliseconds = 10;
// Under the virtual clock every performance-counter read takes 1 ms, so the
// statistics line and the trace show fixed, finite times.
constexpr int64_t virtualCountsPerRead = platform::VirtualClock::counterFrequency / 1000;

struct Run {
    const RenderOptions& options;
    Canvas3D& canvas;
    platform::VirtualClock* clock;
    std::vector<double> frameSeconds;

    void deliverKeys(int frame)
    {
        for (const KeyEvent& key : options.keys) {
            if (key.frame == frame) {
                canvas.keyEvent(key.virtualKey, key.down);
            }
        }
    }

    void renderOne(int frame, FrameOutput& output)
    {
        if (clock) {
            clock->advance(tickMilliseconds);
        }
        deliverKeys(frame);
        const int64_t start = platform::performanceCounter();
        canvas.renderFrame();
        const double seconds =
            double(platform::performanceCounter() - start) / double(platform::performanceFrequency());
        frameSeconds.push_back(seconds);
        output.writeTrace(frame, *canvas.engine, seconds * 1000.0);
        if (!options.pngDir.empty()) {
            FrameOutput::writePng(FrameOutput::framePngName(options.pngDir, frame), canvas);
        }
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// What no frame can do without: the two depth clears and one write of every
// frame byte, timed over as many rounds as frames were drawn, on the same
// buffers. The frame's median time is given as a multiple of its median.
void printMemoryFloor(Engine& engine, const std::vector<double>& frameSeconds)
{
    Renderer& renderer = *engine.renderer;
    const size_t frameBytes = size_t(renderer.width) * size_t(renderer.height) * 3;
    std::vector<uint8_t> picture(renderer.frameBuffer, renderer.frameBuffer + frameBytes);
    std::vector<double> floorSeconds;
    for (size_t round = 0; round < frameSeconds.size(); ++round) {
        const int64_t start = platform::performanceCounter();
        // Flushed one by one: two clears queued back to back would be one.
        renderer.clearDepth();
        renderer.flush();
        renderer.clearDepth();
        renderer.flush();
        std::memset(renderer.frameBuffer, int(round & 0xff), frameBytes);
        floorSeconds.push_back(double(platform::performanceCounter() - start) /
                               double(platform::performanceFrequency()));
    }
    std::copy(picture.begin(), picture.end(), renderer.frameBuffer);
    const double floor = median(floorSeconds);
    std::fprintf(stderr, "timedemo: memory floor median %.3f ms; frame median %.3f ms = %.1f x floor\n",
                 floor * 1000.0, median(frameSeconds) * 1000.0, floor > 0 ? median(frameSeconds) / floor : 0.0);
}

void printTimedemo(std::vector<double> seconds)
{
    double total = 0;
    for (double s : seconds) {
        total += s;
    }
    std::vector<double> fps;
    for (double s : seconds) {
        fps.push_back(s > 0 ? 1.0 / s : 0.0);
    }
    std::sort(fps.begin(), fps.end());
    const double median = fps.empty() ? 0.0 : fps[fps.size() / 2];
    std::fprintf(stderr, "timedemo: %zu frames %.3f seconds fps min %.1f median %.1f max %.1f\n", seconds.size(),
                 total, fps.empty() ? 0.0 : fps.front(), median, fps.empty() ? 0.0 : fps.back());
}

int render(const RenderOptions& options, int32_t threads)
{
    std::optional<platform::ScopedVirtualClock> virtualClock;
    if (options.virtualClock) {
        virtualClock.emplace();
        (*virtualClock)->setCounterStepPerRead(virtualCountsPerRead);
        (*virtualClock)->setTicks(options.startTick);
    }
    const std::string problem = cli::worldFileProblem(options.world);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: cannot open the world file %s: %s\n", program, options.world.c_str(), problem.c_str());
        return exitCannotOpen;
    }

    // A timed run writes nothing, so that writing takes none of its time.
    if (options.timedemo &&
        !(options.png.empty() && options.pngDir.empty() && options.depth.empty() && options.trace.empty())) {
        std::fprintf(stderr, "%s: --timedemo writes no files; --png, --png-dir, --depth and --trace are left out\n",
                     program);
    }
    std::unique_ptr<Canvas3D> canvas(Canvas3D::instance());
    canvas->engine->setThreads(threads);
    canvas->engine->renderer->setReference(options.reference);
    if (!canvas->loadWorld(options.world.c_str())) {
        return exitLoadFailed;   // the loader has said why, on stderr
    }
    if (!canvas->setViewport(options.width, options.height, options.width, options.height)) {
        std::fprintf(stderr, "%s: out of memory for the frame and depth buffers\n", program);
        return exitError;
    }
    // The folder for every frame's picture is made when it does not exist yet.
    if (!options.timedemo && !options.pngDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(platform::pathOf(options.pngDir), error);
        if (error) {
            throw std::runtime_error("cannot make the folder " + options.pngDir + ": " + error.message());
        }
    }
    FrameOutput output(options.timedemo ? std::string() : options.trace);
    Run run{options, *canvas, virtualClock ? &**virtualClock : nullptr, {}};
    if (options.timedemo) {
        canvas->renderFrame();  // warm-up: surfaces built, caches filled
    }
    for (int frame = 0; frame < options.frames; ++frame) {
        try {
            run.renderOne(frame, output);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "corvane-render: out of memory while rendering frame %d\n", frame);
            return exitError;
        }
    }
    if (options.timedemo) {
        printTimedemo(run.frameSeconds);
        printMemoryFloor(*canvas->engine, run.frameSeconds);
        return 0;
    }
    if (!options.png.empty()) {
        FrameOutput::writePng(options.png, *canvas);
    }
    if (!options.depth.empty()) {
        FrameOutput::writeDepth(options.depth, *canvas->engine);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(platform::startProgram(argc, argv), options, error)) {
        std::fprintf(stderr, "%s\n", cli::errorLine(program, error).c_str());
        return exitError;
    }
    if (options.help) {
        std::fputs(renderUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", cli::versionLine(program).c_str());
        return 0;
    }
    const int32_t threads = cli::threadsToUse(program, options.threads);
    if (threads == 0) {
        return exitError;
    }
    try {
        return render(options, threads);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return exitError;
    }
}
