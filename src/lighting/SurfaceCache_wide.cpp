// Compiled with the 8-lane instruction set where the build enables it for
// this file alone (see CMakeLists.txt).
#include "lighting/TexelRun.h"
#include "platform/Lanes.h"

// Each colour byte c becomes (c * level) >> 8, the multiplication table's
// entry, computed in 16-bit lanes where c * 256 still fits: the even bytes of
// each texel word and the odd ones apart, each beside the level.
int32_t fillGroups(const TexelRun& run, int32_t count)
{
    int32_t done = 0;
    for (; done + 8 <= count; done += 8) {
        const lanes::Int8 index = lanes::bytesToLanes8(lanes::loadBytes(run.index + done, 8));
        const lanes::Int8 colours = lanes::gather(run.palette, index + (index << 1));
        // The levels of the eight texels, one per lane.
        lanes::Int8 levels = lanes::Int8{} + run.levelForAll;
        if (run.light) {
            const lanes::Int8 raised = lanes::bytesToLanes8(lanes::loadBytes(run.light + done, 8)) + run.brightness;
            levels = (raised & ~(raised > 255)) | ((raised > 255) & 255);
        }
        const lanes::Short16 twice = lanes::Short16(levels | (levels << 16));
        const lanes::Short16 even = lanes::Short16(colours & 0x00ff00ff) * twice >> 8;
        const lanes::Short16 odd = lanes::Short16((colours >> 8) & 0x00ff00ff) * twice >> 8;
        const lanes::Int8 lit = lanes::Int8(even) | lanes::Int8(odd) << 8;
        if (run.marked) {
            const lanes::Int8 shown = (index != run.key) & (1 << 24);
            lanes::store(run.out + 4 * size_t(done), (lit & 0x00ffffff) | shown);
            continue;
        }
        lanes::storeTriples<false>(run.out + 3 * size_t(done), lit);
    }
    return done;
}
