#pragma once

// The fast span loop's one template, for the sources that build it with four
// and with eight lanes (SpanLoop.cpp, SpanLoop_wide.cpp). Internal linkage:
// each of them compiles it for its own instruction set.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Lanes.h"
#include "render/SpanLoop.h"

namespace {

// The values of w, u*w and v*w at each pixel are the plain loop's: they ride
// together in one vector (lanes w, uw, vw, unused) and take one addition per
// pixel, in order, so every lane sees the same chain of roundings.
// Transposed to one vector per quantity, the reciprocals, the products, the
// range tests, the depth tests and the texel addresses run side by side,
// each a single exact operation per lane as in the plain loop. Depths are
// written back a vector at a time (a lane that fails keeps its old value);
// texels are copied a group at a time when all of the group is drawn, else
// pixel by pixel. Under a coverage mask a group whose pixels are all
// coloured is only stepped over, and coloured pixels of the others get no
// texel; the depth written there is never read again, as only a pixel's own
// depth decides its colour, and their mask bytes stay.
template <bool keyed, Coverage coverage>
struct SpanLoop {
    const SpanTarget& target;

    // Pixels index .. index + lanes - 1 of the span's row in `frame` (see
    // SpanRun); returns the values at the pixel after.
    template <int lanes>
    lanes::Float4 group(lanes::Float4 values, size_t index, uint8_t* frame) const
    {
        using Float = typename lanes::Width<lanes>::Float;
        using Int = typename lanes::Width<lanes>::Int;
        constexpr int all = (1 << lanes) - 1;
        const lanes::Float4 step = {target.dwdx, target.duwdx, target.dvwdx, 0.0f};
        lanes::Float4 pixel[lanes];
        pixel[0] = values;
        for (int k = 1; k < lanes; ++k) {
            pixel[k] = pixel[k - 1] + step;
        }
        const lanes::Float4 next = pixel[lanes - 1] + step;
        const uint64_t states = coverage == Coverage::Under ? lanes::loadBytes(target.mask + index, lanes) : 0;
        const int marked = coverage == Coverage::Under ? lanes::bytesEqual(states, MaskByte::coloured, lanes) : 0;
        if (marked == all) {
            return next;
        }
        Float w;
        Float uw;
        Float vw;
        lanes::transpose(pixel, w, uw, vw);
        const Float z = 1.0f / w;
        float* depth = target.depth + index;
        Float stored = lanes::load<Float>(depth);
        if (coverage == Coverage::Under) {
            // The backdrop's depths as the lanes see them: what the buffer
            // holds where the mask says it holds one, the cleared depth elsewhere.
            const Int held = lanes::bytesToLanes<lanes>(states) == MaskByte::backdropDepth;
            stored = lanes::select(held, stored, Float{} + clearedDepth);
        }
        const Int nearer = z <= stored;
        const int passed = lanes::bitsOf(nearer);
        if (passed == 0) {
            return next;
        }
        lanes::store(depth, lanes::select(nearer, z, stored));
        if (coverage == Coverage::Under) {
            keepBackdropDepth(index, states, passed & ~marked, lanes);
        }
        const Float fu = z * uw;
        const Float fv = z * vw;
        const Int inside = (fu > -1.0f) & (fu < target.limitU) & (fv > -1.0f) & (fv < target.limitV);
        const int drawn = passed & ~marked & lanes::bitsOf(inside);
        if (drawn == 0) {
            return next;
        }
        const Int tu = lanes::truncateInside(fu, inside);
        const Int tv = lanes::truncateInside(fv, inside);
        const Int texel = (tv << target.shift) + tu;
        const Int bytes = keyed ? texel << 2 : (texel << 1) + texel;
        // All drawn: four-byte reads (within the surface: a 3-byte texel too
        // near its end is copied byte by byte) and one packed store.
        if (drawn == all && (keyed || lanes::bitsOf(bytes > target.lastWordStart) == 0)) {
            const Int rgbx = lanes::gather(target.texels, bytes);
            if (!keyed || lanes::bitsOf((rgbx >> 24) == 1) == all) {
                lanes::storeTriples<true>(frame + 3 * index, rgbx);
                markLanes(index, lanes);
                return next;
            }
        }
        for (int left = drawn; left != 0; left &= left - 1) {
            const int k = __builtin_ctz(unsigned(left));
            copyTexel(index + size_t(k), frame, size_t(bytes[k]));
        }
        return next;
    }

    // The last pixels of a span, fewer than a group, one by one.
    void rest(lanes::Float4 values, size_t index, uint8_t* frame, int32_t count) const
    {
        float w = values[0];
        float uw = values[1];
        float vw = values[2];
        for (int32_t k = 0; k < count; ++k, ++index) {
            const float z = 1.0f / w;
            const float fu = z * uw;
            const float fv = z * vw;
            const bool inside = fu > -1.0f && fu < target.limitU && fv > -1.0f && fv < target.limitV;
            // Truncated only when inside, where the conversion is defined.
            put(index, frame, z, inside, inside ? int32_t(fu) : 0, inside ? int32_t(fv) : 0);
            w += target.dwdx;
            uw += target.duwdx;
            vw += target.dvwdx;
        }
    }

    // A span in progress: the values at its next pixel, that pixel, its
    // row's frame bytes (see SpanRun), and how many are left.
    struct Running {
        lanes::Float4 values;
        size_t index;
        uint8_t* frame;
        int32_t count;

        template <int lanes>
        void take(const SpanLoop& loop)
        {
            values = loop.template group<lanes>(values, index, frame);
            count -= lanes;
            index += lanes;
        }
    };

    // Groups of `widest` while they last, then of four, then pixels.
    template <int widest>
    void run(Running span) const
    {
        if constexpr (widest > 4) {
            while (span.count >= widest) {
                span.template take<widest>(*this);
            }
        }
        while (span.count >= 4) {
            span.template take<4>(*this);
        }
        rest(span.values, span.index, span.frame, span.count);
    }

    // One or two spans. Two wide ones take a group each in turn while both
    // have one left: each span's sums form one chain of dependent additions,
    // which the processor can only overlap with another span's.
    template <int widest>
    void draw(const SpanRun* runs, int32_t count) const
    {
        Running spans[2];
        for (int32_t k = 0; k < count; ++k) {
            spans[k] = {lanes::Float4{runs[k].w, runs[k].uw, runs[k].vw, 0.0f}, runs[k].index, runs[k].frame,
                        runs[k].count};
        }
        if (widest > 4 && count == 2) {
            Running& a = spans[0];
            Running& b = spans[1];
            while (a.count >= widest && b.count >= widest) {
                a.template take<widest>(*this);
                b.template take<widest>(*this);
            }
        }
        for (int32_t k = 0; k < count; ++k) {
            run<widest>(spans[k]);
        }
    }

    void markLanes(size_t index, int count) const
    {
        if (coverage == Coverage::Marks) {
            std::memset(target.mask + index, MaskByte::coloured, size_t(count));
        }
    }

    // Under the marks: the lanes whose backdrop depth was just written (none
    // of them coloured) now hold one. Bit k of `written` becomes byte k's
    // backdropDepth bit, without a branch per lane.
    void keepBackdropDepth(size_t index, uint64_t states, int written, int count) const
    {
        static_assert(MaskByte::backdropDepth == 2 && MaskByte::coloured == 1);
        const uint64_t isolated = (uint64_t(written) * 0x0101010101010101ull) & 0x8040201008040201ull;
        const uint64_t spread = ((isolated + 0x7f7f7f7f7f7f7f7full) & 0x8080808080808080ull) >> 6;
        states |= spread;
        std::memcpy(target.mask + index, &states, size_t(count));
    }

    // Copies the texel at this byte offset to pixel `index` of the row in
    // `frame`, unless it is keyed out (the depth has been written already).
    void copyTexel(size_t index, uint8_t* frame, size_t offset) const
    {
        const uint8_t* texel = target.texels + offset;
        if (keyed && texel[3] != 1) {
            return;
        }
        uint8_t* pixel = frame + 3 * index;
        pixel[0] = texel[2];
        pixel[1] = texel[1];
        pixel[2] = texel[0];
        markLanes(index, 1);
    }

    // One pixel, given its reciprocal and texel coordinates: the depth test
    // and store, then the texel when it lies in the texture.
    void put(size_t index, uint8_t* frame, float z, bool inside, int32_t tu, int32_t tv) const
    {
        float stored = target.depth[index];
        if (coverage == Coverage::Under) {
            const uint8_t state = target.mask[index];
            if (state == MaskByte::coloured) {
                return;
            }
            stored = state == MaskByte::backdropDepth ? stored : clearedDepth;
        }
        if (!(z <= stored)) {
            return;
        }
        target.depth[index] = z;
        if (coverage == Coverage::Under) {
            target.mask[index] = MaskByte::backdropDepth;
        }
        if (inside) {
            copyTexel(index, frame, ((size_t(tv) << target.shift) + size_t(tu)) * (keyed ? 4 : 3));
        }
    }
};

template <bool keyed, int widest>
void drawKeyedRuns(const SpanTarget& target, const SpanRun* runs, int32_t count)
{
    switch (target.coverage) {
    case Coverage::Ignored:
        SpanLoop<keyed, Coverage::Ignored>{target}.template draw<widest>(runs, count);
        break;
    case Coverage::Marks:
        SpanLoop<keyed, Coverage::Marks>{target}.template draw<widest>(runs, count);
        break;
    case Coverage::Under:
        SpanLoop<keyed, Coverage::Under>{target}.template draw<widest>(runs, count);
        break;
    }
}

template <int widest>
void drawRunsOf(const SpanTarget& target, const SpanRun* runs, int32_t count)
{
    if (target.keyed) {
        drawKeyedRuns<true, widest>(target, runs, count);
    } else {
        drawKeyedRuns<false, widest>(target, runs, count);
    }
}

}  // namespace
