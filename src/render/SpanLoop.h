#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/Spans.h"

// The span loops. The plain one takes a pixel at a time; the fast one a
// group of pixels at a time, with exactly the plain loop's bytes.
// SpanLoop.cpp builds the fast one with groups of four for every processor,
// SpanLoop_wide.cpp with groups of eight first, compiled for 8-lane
// instructions where the processor family has them; both from the one
// template in SpanLoop_groups.h.

// What the loop needs of a set-up triangle, in locals: the buffers are not
// aliased with the mapper's fields, so nothing is reloaded per pixel.
struct SpanTarget {
    float* depth = nullptr;
    const uint8_t* texels = nullptr;
    int32_t shift = 0;
    uint8_t* mask = nullptr;
    float limitU = 0.0f;
    float limitV = 0.0f;
    float dwdx = 0.0f;
    float duwdx = 0.0f;
    float dvwdx = 0.0f;
    // The last byte offset from which four bytes can be read.
    int32_t lastWordStart = 0;
    bool keyed = false;
    Coverage coverage = Coverage::Ignored;
};

// A span to draw: w, u*w and v*w at its first pixel, the number of pixels,
// the first one's index (in the depth buffer and the mask, whose rows are
// `width` entries long) and where its row's frame bytes are. Frame rows may be
// longer than 3 * width bytes: `frame` is the frame buffer moved on by the
// padding of the rows above, so that pixel `index` lies at frame + 3 * index.
struct SpanRun {
    float w = 0.0f;
    float uw = 0.0f;
    float vw = 0.0f;
    int32_t count = 0;
    size_t index = 0;
    uint8_t* frame = nullptr;
};

// The plain loop, one pixel at a time. Per pixel: one reciprocal, the depth
// compare and store, and the texel copy (and the coverage mask, when asked).
void drawSpanPlain(const SpanTarget& target, const SpanRun& run);
// Draws one or two spans (of different scan lines) in groups of four.
void drawSpanRuns(const SpanTarget& target, const SpanRun* runs, int32_t count);
// The same in groups of eight first; only where wideSpanRuns() holds.
void drawSpanRunsWide(const SpanTarget& target, const SpanRun* runs, int32_t count);
bool wideSpanRuns();

// Under the marks: how far a span of `count` pixels reaches to its last pixel
// that is not coloured. The coloured ones after it are left alone anyway, so
// the sums need not be stepped over them; a span with none left is not drawn.
int32_t uncoveredLength(const uint8_t* mask, int32_t count);
