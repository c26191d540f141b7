/*
 * Draws frames one at a time, keeps how long each took, and turns those times into the timedemo
 * line. Each renderOne call appends one entry to frameSeconds, which medianOf and timedemoLine
 * work on afterwards. setUpVirtualClock must run before the first frame, because renderOne only
 * moves the clock on from where it stands.
 */
#include "RenderRun.h"

#include <algorithm>
#include <cstdio>

#include "FrameOutput.h"
#include "engine/Canvas3D.h"
#include "platform/Clock.h"

namespace {

// A timer message every 10 ms drives the window's frames.
constexpr uint32_t tickMilliseconds = 10;
// Under the virtual clock every performance-counter read takes 1 ms.
constexpr int64_t virtualCountsPerRead = platform::VirtualClock::counterFrequency / 1000;

}  // namespace

void RenderRun::deliverKeys(int frame)
{
    for (const KeyEvent& key : options.keys) {
        if (key.frame == frame) {
            canvas.keyEvent(key.virtualKey, key.down);
        }
    }
}

void RenderRun::renderOne(int frame, FrameOutput& output)
{
    // Moved before keys and drawing: with startTick 1000, frame 0 is drawn at tick 1010.
    if (clock) {
        clock->advance(tickMilliseconds);
    }
    deliverKeys(frame);
    // Read after the keys, and again before the trace and PNG are written, so only renderFrame is
    // timed.
    const int64_t start = platform::performanceCounter();
    canvas.renderFrame();
    const double seconds = double(platform::performanceCounter() - start) / double(platform::performanceFrequency());
    frameSeconds.push_back(seconds);
    output.writeTrace(frame, *canvas.engine, seconds * 1000.0);
    if (!options.pngDir.empty()) {
        FrameOutput::writePng(FrameOutput::framePngName(options.pngDir, frame), canvas);
    }
}

void setUpVirtualClock(platform::VirtualClock& clock, const RenderOptions& options)
{
    clock.setCounterStepPerRead(virtualCountsPerRead);
    clock.setTicks(options.startTick);
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value: 1,
// 2, 3, 4 gives 3.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::string timedemoLine(const std::vector<double>& seconds)
{
    double total = 0;
    std::vector<double> fps;
    for (double s : seconds) {
        total += s;
        // A frame of zero measured time counts as 0 fps instead of dividing by zero.
        fps.push_back(s > 0 ? 1.0 / s : 0.0);
    }
    std::sort(fps.begin(), fps.end());
    char line[160];
    std::snprintf(line, sizeof line, "timedemo: %zu frames %.3f seconds fps min %.1f median %.1f max %.1f",
                  seconds.size(), total, fps.empty() ? 0.0 : fps.front(), medianOf(fps),
                  fps.empty() ? 0.0 : fps.back());
    return line;
}
