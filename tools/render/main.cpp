// corvane-render: the engine without a window. It drives the same Canvas3D
// calls the window host makes (load, set the viewport once, then per timer
// tick: key events, render), so what it writes is what the window would show.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "FrameOutput.h"
#include "RenderOptions.h"
#include "RenderRun.h"
#include "cli/CommandLine.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "platform/InputFile.h"
#include "platform/OutputFile.h"
#include "platform/ProgramStart.h"
#include "render/Renderer.h"
#include "worldgen/WorldSource.h"

namespace {

constexpr const char* program = "corvane-render";
constexpr int exitCannotOpen = 255;
constexpr int exitLoadFailed = 254;
constexpr int exitError = 1;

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
    const double floor = medianOf(floorSeconds);
    std::fprintf(stderr, "timedemo: memory floor median %.3f ms; frame median %.3f ms = %.1f x floor\n",
                 floor * 1000.0, medianOf(frameSeconds) * 1000.0, floor > 0 ? medianOf(frameSeconds) / floor : 0.0);
}

// Every file the run writes, checked before the world is loaded and the
// frames drawn: a run of a thousand frames should not fail only at its end.
// Missing folders are made; the world and the key script are never replaced.
void checkOutputs(const RenderOptions& options)
{
    platform::noteFileRead(options.world);
    for (const std::string* file : {&options.png, &options.depth, &options.trace}) {
        if (!file->empty()) {
            platform::checkOutputPath(*file);
        }
    }
    if (!options.pngDir.empty()) {
        // The first frame's name stands for them all: the folder made, and writable.
        platform::checkOutputPath(FrameOutput::framePngName(options.pngDir, 0));
    }
}

int render(const RenderOptions& options, int32_t threads)
{
    std::optional<platform::ScopedVirtualClock> virtualClock;
    if (options.virtualClock) {
        virtualClock.emplace();
        setUpVirtualClock(**virtualClock, options);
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
    } else {
        checkOutputs(options);
    }
    std::unique_ptr<Canvas3D> canvas(Canvas3D::instance());
    canvas->engine->setThreads(threads);
    canvas->engine->renderer->setReference(options.reference);
    // A plan picture or a rooms description is made into a world first.
    const io::WorldSource source(options.world, program);
    if (source.loadPath().empty() || !canvas->loadWorld(source.loadPath().c_str())) {
        return exitLoadFailed;   // the maker or the loader has said why, on stderr
    }
    if (!canvas->setViewport(options.width, options.height, options.width, options.height)) {
        std::fprintf(stderr, "%s: out of memory for the frame and depth buffers\n", program);
        return exitError;
    }
    FrameOutput output(options.timedemo ? std::string() : options.trace);
    RenderRun run{options, *canvas, virtualClock ? &**virtualClock : nullptr, {}};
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
        std::fprintf(stderr, "%s\n", timedemoLine(run.frameSeconds).c_str());
        printMemoryFloor(*canvas->engine, run.frameSeconds);
        return 0;
    }
    output.finish();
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
