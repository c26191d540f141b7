#pragma once

#include <string>
#include <vector>

#include "RenderOptions.h"

class Canvas3D;
class FrameOutput;

namespace platform {
class VirtualClock;
}

// The frames as corvane-render draws them, one call a frame, so that a
// caller which must give control back between frames (the browser page)
// draws the same bytes: the clock moved by one timer period, the script's
// keys for that frame, the frame, its time kept.
struct RenderRun {
    const RenderOptions& options;
    Canvas3D& canvas;
    platform::VirtualClock* clock;   // null under the real clock
    std::vector<double> frameSeconds;

    void deliverKeys(int frame);
    void renderOne(int frame, FrameOutput& output);
};

// The virtual clock as the options set it: their first tick, and a fixed
// step per performance-counter read, so the statistics line and the trace
// show fixed, finite times.
void setUpVirtualClock(platform::VirtualClock& clock, const RenderOptions& options);

double medianOf(std::vector<double> values);
// "timedemo: N frames S seconds fps min A median B max C"
std::string timedemoLine(const std::vector<double>& seconds);
