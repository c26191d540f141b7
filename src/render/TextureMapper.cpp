#include "render/TextureMapper.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "lighting/SurfaceCache.h"
#include "render/SpanLoop.h"
#include "world/Image.h"
#include "world/Texture.h"
#include "world/Triangle.h"

namespace {

TextureMapper* singleInstance = nullptr;

// A triangle clipped to the view frustum projects to within a pixel of the
// viewport. Screen coordinates beyond this bound come only from unclipped or
// broken input; such a triangle (or row) is not drawn, which keeps every
// truncation defined and bounds the rows and pixels walked off screen.
constexpr float screenLimit = 16384.0f;

bool onScreenScale(float v) { return v > -screenLimit && v < screenLimit; }

// Texel coordinates pass when trunc(c) lies in 0 .. limit - 1, that is when
// c lies in (-1, limit). Texture and surface may differ in size (an animated
// material's frames), so the smaller bound holds; past 2^24 a float no longer
// counts texels one by one, and no picture is that wide.
float texelLimit(int32_t textureSize, int32_t surfaceSize)
{
    const int32_t limit = std::min({textureSize, surfaceSize, int32_t(1) << 24});
    return limit > 0 ? float(limit) : -1.0f;
}

// Whether every texel address the span loop can form lies in the surface's
// storage: the pixels are there, each holds at least texelBytes bytes, and
// rows are addressed by a shift that matches the width (or by none).
bool readable(const Image& surface, int texelBytes)
{
    if (!surface.hasPixels() || Image::bytesPerPixel(surface.format) < texelBytes) {
        return false;
    }
    return surface.shift == 0 || (surface.shift > 0 && surface.shift < 31 && (1 << surface.shift) == surface.width);
}

}  // namespace

TextureMapper* TextureMapper::instance()
{
    if (!singleInstance) {
        singleInstance = new TextureMapper();
    }
    return singleInstance;
}

TextureMapper::~TextureMapper()
{
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

TextureMapper::TextureMapper() : wideLanes(wideSpanRuns()) {}

void TextureMapper::setCoverage(Coverage mode, uint8_t* mask)
{
    coverage = mode;
    coverageMask = mask;
}

std::unique_ptr<TextureMapper> TextureMapper::createWorker()
{
    return std::unique_ptr<TextureMapper>(new TextureMapper());
}

// One triangle: project, sort by scan line, gradients of 1/z, u/z and v/z,
// then the edge walk. Only pixels of the viewport are written; depth is
// written whenever the depth test passes, even where the texel is not drawn.
void TextureMapper::drawTriangle(int32_t viewHeight, float viewFocal, const Triangle& triangle,
                                 uint8_t* frame, float* depth, int32_t viewWidth)
{
    // Without buffers the surface is not even looked up.
    if (!frame || !depth || viewWidth <= 0 || viewHeight <= 0) {
        return;
    }
    const FrameView view{frame, depth, viewWidth, viewHeight, 3 * viewWidth, viewFocal};
    drawTriangleFrom(SurfaceCache::instance()->find(triangle.surfaceId), triangle, view);
}

struct TextureMapper::SpanDrawer final : RowSink {
    explicit SpanDrawer(TextureMapper& by) : mapper(by) {}
    void rows(int32_t first, int32_t end, EdgeState&) override { mapper.drawSpans(first, end); }
    TextureMapper& mapper;
};

void TextureMapper::drawTriangleFrom(const Surface* found, const Triangle& triangle, const FrameView& view)
{
    columns = {0, view.width};
    SpanDrawer drawer(*this);
    walkTriangle(found, triangle, view, drawer);
}

bool TextureMapper::walkTriangle(const Surface* found, const Triangle& triangle, const FrameView& view,
                                 RowSink& sink)
{
    if (!prepare(found, triangle, view)) {
        return false;
    }
    walkEdges(sink);
    return true;
}

// The lines before from are stepped over as the walk steps them.
void TextureMapper::drawPiece(int32_t first, int32_t end, const EdgesAt& at, const EdgeSteps& steps,
                              const SpanSetup& setup, int32_t from, int32_t to, Stretch window)
{
    const int32_t start = std::max(first, from);
    const int32_t stop = std::min(end, to);
    if (start >= stop || window.empty()) {
        return;
    }
    spans = setup;
    columns = Stretch::within(window.first, window.end, setup.width);
    static_cast<EdgesAt&>(edge) = at;
    static_cast<EdgeSteps&>(edge) = steps;
    for (int32_t y = first; y < start; ++y) {
        edge.step();
    }
    drawSpans(start, stop);
}

bool TextureMapper::prepare(const Surface* found, const Triangle& triangle, const FrameView& view)
{
    spans.surface = found;
    if (!setUp(triangle, view)) {
        return false;
    }
    project(corner0, triangle.texU0, triangle.texV0, vertex[0]);
    project(corner1, triangle.texU1, triangle.texV1, vertex[1]);
    project(corner2, triangle.texU2, triangle.texV2, vertex[2]);
    sortByRow();
    return computeGradients();
}

bool TextureMapper::setUp(const Triangle& triangle, const FrameView& view)
{
    spans.transparentKey = triangle.transparentKey;
    height = view.height;
    spans.lastRow = height - 1;
    spans.width = view.width;
    spans.pitch = view.pitch;
    focal = view.focal;
    corner0.assign(triangle.p0);
    corner1.assign(triangle.p1);
    corner2.assign(triangle.p2);
    texture = triangle.texture;
    spans.frameBuffer = view.frameBuffer;
    spans.depthBuffer = view.depthBuffer;
    spans.coverage = coverageMask ? coverage : Coverage::Ignored;
    spans.coverageMask = coverageMask;
    if (!spans.frameBuffer || !spans.depthBuffer || spans.width <= 0 || height <= 0 ||
        spans.pitch < 3 * spans.width) {
        return false;
    }
    if (!spans.surface || !texture) {
        return false;
    }
    // A surface built for another frame of the material may lack the marker
    // bytes this key asks for; it is treated as missing.
    if (!readable(*spans.surface, spans.transparentKey == -1 ? 3 : 4)) {
        return false;
    }
    textureWidth = texture->width;
    textureHeight = texture->height;
    spans.texelLimitU = texelLimit(textureWidth, spans.surface->width);
    spans.texelLimitV = texelLimit(textureHeight, spans.surface->height);
    return true;
}

// Perspective projection about the viewport centre (halves in integer
// arithmetic), then the half-pixel shift that puts scan lines and columns at
// trunc(centred + 0.5).
void TextureMapper::project(const Vec& corner, float u, float v, ProjectedVertex& out) const
{
    out.w = 1.0f / corner.z;
    const float f = out.w * focal;
    out.sx = corner.x * f;
    out.sy = corner.y * f;
    out.z = corner.z;
    out.sx += float(spans.width / 2);
    out.sy += float(height / 2);
    out.uw = u * out.w;
    out.vw = v * out.w;
    out.sx += 0.5f;
    out.sy += 0.5f;
}

// Three compare-and-swaps, (0,1), (0,2), (1,2), swapping only on strictly
// greater: equal rows keep the triangle's order.
void TextureMapper::sortByRow()
{
    const auto order = [this](int a, int b) {
        if (vertex[a].sy > vertex[b].sy) {
            std::swap(vertex[a], vertex[b]);
        }
    };
    order(0, 1);
    order(0, 2);
    order(1, 2);
}

// Screen-space gradients of w, u*w and v*w from the plane through the three
// projected vertices. False when the triangle covers no area on screen (D is
// zero or not finite) or lies beyond the range the walk handles.
bool TextureMapper::computeGradients()
{
    const ProjectedVertex& a = vertex[0];
    const ProjectedVertex& b = vertex[1];
    const ProjectedVertex& c = vertex[2];
    for (const ProjectedVertex& p : vertex) {
        if (!onScreenScale(p.sx) || !onScreenScale(p.sy)) {
            return false;
        }
    }
    const float dx1 = b.sx - a.sx;
    const float dy1 = b.sy - a.sy;
    const float dx2 = c.sx - a.sx;
    const float dy2 = c.sy - a.sy;
    const float d = dy1 * dx2 - dx1 * dy2;
    if (d == 0.0f || !std::isfinite(d)) {
        return false;
    }
    const float inv = 1.0f / d;
    const auto gradient = [&](float q0, float q1, float q2, float& ddx, float& ddy) {
        const float dq1 = q1 - q0;
        const float dq2 = q2 - q0;
        ddx = (dq2 * dy1 - dq1 * dy2) * inv;
        ddy = (dq1 * dx2 - dq2 * dx1) * inv;
    };
    gradient(a.w, b.w, c.w, spans.dwdx, dwdy);
    gradient(a.uw, b.uw, c.uw, spans.duwdx, duwdy);
    gradient(a.vw, b.vw, c.vw, spans.dvwdx, dvwdy);
    return true;
}

// The long edge runs from vertex 0 to vertex 2; the middle vertex splits the
// other side into two halves. The left edge carries the attributes: along the
// long edge by its own steps, along the short edges by the gradients.
void TextureMapper::walkEdges(RowSink& sink)
{
    const ProjectedVertex& a = vertex[0];
    const ProjectedVertex& b = vertex[1];
    const ProjectedVertex& c = vertex[2];
    // The bound checked in computeGradients keeps these truncations defined.
    const int32_t iy0 = int32_t(a.sy);
    const int32_t iy1 = int32_t(b.sy);
    const int32_t iy2 = int32_t(c.sy);
    const float s01 = b.sy > a.sy ? (b.sx - a.sx) / (b.sy - a.sy) : 0.0f;
    const float s02 = c.sy > a.sy ? (c.sx - a.sx) / (c.sy - a.sy) : 0.0f;
    const float s12 = c.sy > b.sy ? (c.sx - b.sx) / (c.sy - b.sy) : 0.0f;
    // Distance from each vertex to the first scan line it starts.
    const float p0 = 1.0f - (a.sy - float(iy0));
    const float p1 = 1.0f - (b.sy - float(iy1));

    bool middleOnRight = false;
    if (b.sy == c.sy) {
        middleOnRight = b.sx > c.sx;
    } else if (a.sy != b.sy) {
        middleOnRight = s01 > s02;
    } else {
        middleOnRight = b.sx > a.sx;
    }

    if (middleOnRight) {
        const float dy = a.sy - c.sy;
        edge.leftDw = (a.w - c.w) / dy;
        edge.leftDuw = (a.uw - c.uw) / dy;
        edge.leftDvw = (a.vw - c.vw) / dy;
        edge.leftDx = s02;
        edge.leftX = a.sx + p0 * s02;
        edge.leftW = a.w + p0 * edge.leftDw;
        edge.leftUw = a.uw + p0 * edge.leftDuw;
        edge.leftVw = a.vw + p0 * edge.leftDvw;
        if (iy0 < iy1) {
            edge.rightDx = s01;
            edge.rightX = a.sx + p0 * s01;
            handRows(iy0, iy1, sink);
        }
        if (iy1 < iy2) {
            edge.rightDx = s12;
            edge.rightX = b.sx + p1 * s12;
            handRows(iy1, iy2, sink);
        }
        return;
    }

    const auto startLeftEdge = [this](const ProjectedVertex& from, float slope, float prestep) {
        edge.leftDx = slope;
        edge.leftDw = spans.dwdx * slope + dwdy;
        edge.leftDuw = spans.duwdx * slope + duwdy;
        edge.leftDvw = spans.dvwdx * slope + dvwdy;
        edge.leftX = from.sx + prestep * slope;
        edge.leftW = from.w + prestep * edge.leftDw;
        edge.leftUw = from.uw + prestep * edge.leftDuw;
        edge.leftVw = from.vw + prestep * edge.leftDvw;
    };
    edge.rightDx = s02;
    edge.rightX = a.sx + p0 * s02;
    if (iy0 < iy1) {
        startLeftEdge(a, s01, p0);
        handRows(iy0, iy1, sink);
    }
    if (iy1 < iy2) {
        startLeftEdge(b, s12, p1);
        handRows(iy1, iy2, sink);
    }
}

// Scan lines first .. end - 1, upwards. Lines below the picture are only
// stepped over, so the edges reach the visible ones with the same sums; once
// a line lies above the picture, so do all later ones.
void TextureMapper::handRows(int32_t first, int32_t end, RowSink& sink)
{
    int32_t y = first;
    for (; y < end && y < 0; ++y) {
        edge.step();
    }
    const int32_t last = std::min(end, spans.lastRow + 1);
    if (y < last) {
        sink.rows(y, last, edge);
    }
}

// Scan lines y .. end - 1 from the edges at y. The fast loop takes them two
// at a time and runs their spans side by side: each span's sums form one
// chain of dependent additions, which the processor can only overlap with
// another span's. Two lines share no pixel, and each gets the values it
// gets alone.
void TextureMapper::drawSpans(int32_t y, int32_t end)
{
    // A deferred surface is planned with (its size is set), never read, before its fill.
    assert(!spans.surface->awaitingPixels && "a surface read before its fill");
    const SpanTarget target = spanTarget();
    // A surface too large for 32-bit texel offsets takes the plain loop.
    const bool plain = reference || spans.surface->pixels.size() > size_t(INT32_MAX);
    const int32_t together = plain ? 1 : 2;
    while (y < end) {
        SpanRun runs[2];
        int32_t count = 0;
        for (int32_t k = 0; k < together && y < end; ++k, ++y) {
            count += startSpan(y, runs[count]) ? 1 : 0;
            edge.step();
        }
        drawStarted(target, plain, runs, count);
    }
}

SpanTarget TextureMapper::spanTarget() const
{
    SpanTarget target;
    target.depth = spans.depthBuffer;
    target.texels = spans.surface->pixels.data();
    target.shift = spans.surface->shift;
    target.mask = spans.coverageMask;
    target.limitU = spans.texelLimitU;
    target.limitV = spans.texelLimitV;
    target.dwdx = spans.dwdx;
    target.duwdx = spans.duwdx;
    target.dvwdx = spans.dvwdx;
    target.lastWordStart = int32_t(std::min(spans.surface->pixels.size(), size_t(INT32_MAX))) - 4;
    target.keyed = spans.transparentKey != -1;
    target.coverage = spans.coverage;
    return target;
}

// Under the marks a span is drawn only up to its last pixel that is not
// coloured (see uncoveredLength).
void TextureMapper::drawStarted(const SpanTarget& target, bool plain, SpanRun* runs, int32_t count) const
{
    if (plain) {
        for (int32_t k = 0; k < count; ++k) {
            drawSpanPlain(target, runs[k]);
        }
        return;
    }
    int32_t running = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (spans.coverage == Coverage::Under) {
            runs[k].count = uncoveredLength(spans.coverageMask + runs[k].index, runs[k].count);
        }
        if (runs[k].count > 0) {
            runs[running++] = runs[k];
        }
    }
    if (wideLanes) {
        drawSpanRunsWide(target, runs, running);
    } else {
        drawSpanRuns(target, runs, running);
    }
}

// Columns trunc(edge.leftX) .. trunc(edge.rightX) - 1 of one scan line, of
// which those inside the columns drawn are. False when none is.
bool TextureMapper::startSpan(int32_t y, SpanRun& span) const
{
    if (!onScreenScale(edge.leftX) || !onScreenScale(edge.rightX)) {
        return false;
    }
    const int32_t xs = int32_t(edge.leftX);
    const int32_t xe = int32_t(edge.rightX);
    if (xs >= xe || xe <= columns.first || xs >= columns.end) {
        return false;
    }
    const float px = 1.0f - (edge.leftX - float(xs));
    span.w = edge.leftW + px * spans.dwdx;
    span.uw = edge.leftUw + px * spans.duwdx;
    span.vw = edge.leftVw + px * spans.dvwdx;
    int32_t x = xs;
    // Pixels left of the columns drawn (of the picture) are stepped over one
    // by one: the drawn ones get exactly the sums they would have had.
    for (; x < columns.first; ++x) {
        span.w += spans.dwdx;
        span.uw += spans.duwdx;
        span.vw += spans.dvwdx;
    }
    span.count = std::min(xe, columns.end) - x;
    span.index = size_t(spans.lastRow - y) * size_t(spans.width) + size_t(x);
    span.frame = spans.frameBuffer + size_t(spans.lastRow - y) * size_t(spans.pitch - 3 * spans.width);
    return true;
}
