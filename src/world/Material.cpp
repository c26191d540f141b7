#include "world/Material.h"

#include <cstdio>
#include <new>

#include "platform/Clock.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"

namespace {
// Each frame shows for a little over this many milliseconds.
constexpr uint32_t frameIntervalMs = 100;
// A frame is one int32 texture index.
constexpr int64_t FrameBytes = 4;
}

// Id, frame count, then one texture index per frame. A short read prints
// "EOF" and keeps the frames read so far.
void Material::readFrom(DataInputStream& in)
{
    try {
        id = in.readInt();
        const int32_t count = in.readInt();
        if (count > maxRecordCount) {
            failPastRecordLimit(in, "materials section: material " + std::to_string(id), count, FrameBytes, "frames",
                                "a material",
                                "material " + std::to_string(id) + " with " + std::to_string(count) + " frames");
        }
        for (int32_t i = 0; i < count; ++i) {
            frames.push_back(in.readInt());
        }
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}

// Advances by wall-clock time, not by calls: every caller within the same
// 100 ms sees the same frame. lastTick starts at 0, so the first call already
// advances and a material of two or more frames starts on its second.
int32_t Material::currentFrame()
{
    if (frames.empty()) {
        return -1;
    }
    // A single frame is shown whatever the time, so the clock is not read
    // (a tile's every triangle asks, every frame).
    if (frames.size() == 1) {
        return frames[0];
    }
    const uint32_t now = platform::tickCount();
    // Unsigned difference: the tick count's wrap-around does not stall it.
    if (now - lastTick > frameIntervalMs) {
        frame += 1;
        lastTick = now;
    }
    if (frame < 0 || size_t(frame) >= frames.size()) {
        frame = 0;
    }
    return frames[size_t(frame)];
}
