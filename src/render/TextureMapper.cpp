#include "render/TextureMapper.h"

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "lighting/SurfaceCache.h"
#include "render/BlockQueue.h"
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

TextureMapper::TextureMapper() : wideLanes(__builtin_cpu_supports("avx2")) {}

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
    drawTriangleFrom(SurfaceCache::instance()->find(triangle.surfaceId), viewHeight, viewFocal, triangle, frame,
                     depth, viewWidth);
}

void TextureMapper::drawTriangleFrom(const Surface* found, int32_t viewHeight, float viewFocal,
                                     const Triangle& triangle, uint8_t* frame, float* depth, int32_t viewWidth)
{
    if (prepare(found, viewHeight, viewFocal, triangle, frame, depth, viewWidth)) {
        walkEdges();
    }
}

void TextureMapper::planTriangle(BlockQueue& into, uint32_t index, int32_t thread, int32_t viewHeight,
                                 float viewFocal, uint8_t* frame, float* depth, int32_t viewWidth)
{
    BlockQueue::Planned& planned = into.plan(index);
    planned.drawn = false;
    planned.halfCount = 0;
    if (!prepare(into.surfaceOf(index), viewHeight, viewFocal, into.triangleToPlan(index, made), frame, depth, viewWidth)) {
        return;
    }
    planned.drawn = true;
    planned.setup = spans;
    planned.walkedBy = thread;
    planned.firstPiece = into.piecesOf(thread).size();
    queue = &into;
    planIndex = index;
    planThread = thread;
    walkEdges();
    queue = nullptr;
}

// The lines before from are stepped over as the walk steps them.
void TextureMapper::drawPiece(int32_t first, int32_t end, const EdgesAt& at, const EdgeSteps& steps,
                              const SpanSetup& setup, int32_t from, int32_t to)
{
    const int32_t start = std::max(first, from);
    const int32_t stop = std::min(end, to);
    if (start >= stop) {
        return;
    }
    spans = setup;
    static_cast<EdgesAt&>(edge) = at;
    static_cast<EdgeSteps&>(edge) = steps;
    for (int32_t y = first; y < start; ++y) {
        stepEdges();
    }
    drawSpans(start, stop);
}

bool TextureMapper::prepare(const Surface* found, int32_t viewHeight, float viewFocal, const Triangle& triangle,
                            uint8_t* frame, float* depth, int32_t viewWidth)
{
    spans.surface = found;
    if (!setUp(viewHeight, viewFocal, triangle, frame, depth, viewWidth)) {
        return false;
    }
    project(corner0, triangle.texU0, triangle.texV0, vertex[0]);
    project(corner1, triangle.texU1, triangle.texV1, vertex[1]);
    project(corner2, triangle.texU2, triangle.texV2, vertex[2]);
    sortByRow();
    return computeGradients();
}

bool TextureMapper::setUp(int32_t viewHeight, float viewFocal, const Triangle& triangle, uint8_t* frame,
                          float* depth, int32_t viewWidth)
{
    spans.transparentKey = triangle.transparentKey;
    height = viewHeight;
    spans.lastRow = height - 1;
    spans.width = viewWidth;
    focal = viewFocal;
    corner0.assign(triangle.p0);
    corner1.assign(triangle.p1);
    corner2.assign(triangle.p2);
    texture = triangle.texture;
    spans.frameBuffer = frame;
    spans.depthBuffer = depth;
    spans.coverage = coverageMask ? coverage : Coverage::Ignored;
    spans.coverageMask = coverageMask;
    if (!spans.frameBuffer || !spans.depthBuffer || spans.width <= 0 || height <= 0) {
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
void TextureMapper::walkEdges()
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
            drawRows(iy0, iy1);
        }
        if (iy1 < iy2) {
            edge.rightDx = s12;
            edge.rightX = b.sx + p1 * s12;
            drawRows(iy1, iy2);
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
        drawRows(iy0, iy1);
    }
    if (iy1 < iy2) {
        startLeftEdge(b, s12, p1);
        drawRows(iy1, iy2);
    }
}

// Scan lines first .. end - 1, upwards. Lines below the picture are only
// stepped over, so the edges reach the visible ones with the same sums; once
// a line lies above the picture, so do all later ones.
void TextureMapper::drawRows(int32_t first, int32_t end)
{
    int32_t y = first;
    for (; y < end && y < 0; ++y) {
        stepEdges();
    }
    const int32_t last = std::min(end, spans.lastRow + 1);
    if (queue) {
        queueRows(y, last);
        return;
    }
    drawSpans(y, last);
}

// The same walk, planned: one half of the triangle, a piece per block it
// covers, with the edges at the piece's first line.
void TextureMapper::queueRows(int32_t y, int32_t last)
{
    BlockQueue::Planned& planned = queue->plan(planIndex);
    if (y >= last || planned.halfCount == 2) {
        return;
    }
    std::vector<BlockQueue::Piece>& pieces = queue->piecesOf(planThread);
    BlockQueue::Half& half = planned.halves[planned.halfCount++];
    half.firstBlock = BlockQueue::blockOf(y);
    half.lastBlock = BlockQueue::blockOf(last - 1);
    half.firstPiece = uint32_t(pieces.size() - planned.firstPiece);
    half.steps = edge;
    while (y < last) {
        const int32_t blockEnd = std::min(last, (BlockQueue::blockOf(y) + 1) * BlockQueue::blockRows);
        pieces.push_back({y, blockEnd, edge});
        for (; y < blockEnd; ++y) {
            stepEdges();
        }
    }
}

void TextureMapper::stepEdges()
{
    edge.leftX += edge.leftDx;
    edge.rightX += edge.rightDx;
    edge.leftW += edge.leftDw;
    edge.leftUw += edge.leftDuw;
    edge.leftVw += edge.leftDvw;
}

// Scan lines y .. end - 1 from the edges at y. The fast loop takes them two
// at a time and runs their spans side by side: each span's sums form one
// chain of dependent additions, which the processor can only overlap with
// another span's. Two lines share no pixel, and each gets the values it
// gets alone.
void TextureMapper::drawSpans(int32_t y, int32_t end)
{
    const int32_t together = reference ? 1 : 2;
    while (y < end) {
        SpanStart started[2];
        int32_t count = 0;
        for (int32_t k = 0; k < together && y < end; ++k, ++y) {
            count += startSpan(y, started[count]) ? 1 : 0;
            stepEdges();
        }
        drawStarted(started, count);
    }
}

void TextureMapper::drawStarted(const SpanStart* started, int32_t count)
{
    if (reference) {
        for (int32_t k = 0; k < count; ++k) {
            drawSpan(started[k]);
        }
        return;
    }
    switch (spans.coverage) {
    case Coverage::Ignored:
        drawFastOf<Coverage::Ignored>(started, count);
        break;
    case Coverage::Marks:
        drawFastOf<Coverage::Marks>(started, count);
        break;
    case Coverage::Under:
        drawFastOf<Coverage::Under>(started, count);
        break;
    }
}

template <TextureMapper::Coverage coverage>
void TextureMapper::drawFastOf(const SpanStart* started, int32_t count)
{
    if (spans.transparentKey != -1) {
        drawSpansFast<true, coverage>(started, count);
    } else {
        drawSpansFast<false, coverage>(started, count);
    }
}

// Columns trunc(edge.leftX) .. trunc(edge.rightX) - 1 of one scan line, of
// which those inside the picture are drawn. False when none is.
bool TextureMapper::startSpan(int32_t y, SpanStart& span) const
{
    if (!onScreenScale(edge.leftX) || !onScreenScale(edge.rightX)) {
        return false;
    }
    const int32_t xs = int32_t(edge.leftX);
    const int32_t xe = int32_t(edge.rightX);
    if (xs >= xe || xe <= 0 || xs >= spans.width) {
        return false;
    }
    const float px = 1.0f - (edge.leftX - float(xs));
    span.w = edge.leftW + px * spans.dwdx;
    span.uw = edge.leftUw + px * spans.duwdx;
    span.vw = edge.leftVw + px * spans.dvwdx;
    span.x = xs;
    // Pixels left of the picture are stepped over one by one: the visible
    // ones get exactly the sums they would have had.
    for (; span.x < 0; ++span.x) {
        span.w += spans.dwdx;
        span.uw += spans.duwdx;
        span.vw += spans.dvwdx;
    }
    span.end = std::min(xe, spans.width);
    span.index = size_t(spans.lastRow - y) * size_t(spans.width) + size_t(span.x);
    return true;
}

// The plain loop, one pixel at a time. Per pixel: one reciprocal, the depth
// compare and store, and the texel copy (and the coverage mask, when asked).
void TextureMapper::drawSpan(const SpanStart& span)
{
    float w = span.w;
    float uw = span.uw;
    float vw = span.vw;
    size_t index = span.index;
    const uint8_t* texels = spans.surface->pixels.data();
    const int32_t shift = spans.surface->shift;
    const bool keyed = spans.transparentKey != -1;
    const bool marks = spans.coverage == Coverage::Marks;
    const bool under = spans.coverage == Coverage::Under;
    uint8_t* mask = spans.coverageMask;
    for (int32_t x = span.x; x < span.end; ++x, ++index) {
        const float z = 1.0f / w;
        const uint8_t state = under ? mask[index] : unmarked;
        const float stored = under && state != backdropDepth ? clearedDepth : spans.depthBuffer[index];
        if (state == coloured) {
            // Covered: nothing of this pixel is touched.
        } else if (z <= stored) {
            spans.depthBuffer[index] = z;
            if (under) {
                mask[index] = backdropDepth;
            }
            const float fu = z * uw;
            const float fv = z * vw;
            if (fu > -1.0f && fu < spans.texelLimitU && fv > -1.0f && fv < spans.texelLimitV) {
                const size_t t = (size_t(int32_t(fv)) << shift) + size_t(int32_t(fu));
                const uint8_t* texel = keyed ? texels + 4 * t : texels + 3 * t;
                if (!keyed || texel[3] == 1) {
                    uint8_t* pixel = spans.frameBuffer + 3 * index;
                    pixel[0] = texel[2];
                    pixel[1] = texel[1];
                    pixel[2] = texel[0];
                    if (marks) {
                        mask[index] = coloured;
                    }
                }
            }
        }
        w += spans.dwdx;
        uw += spans.duwdx;
        vw += spans.dvwdx;
    }
}

namespace {

using Coverage = TextureMapper::Coverage;

// What the span loop needs of the triangle, in locals: the buffers are not
// aliased with the mapper's fields, so nothing is reloaded per pixel.
template <bool keyed, Coverage coverage>
struct SpanTarget {
    float* depth;
    uint8_t* frame;
    const uint8_t* texels;
    int32_t shift;
    uint8_t* mask;

    // The mask bytes of `lanes` pixels from index on.
    uint64_t statesOf(size_t index, int lanes) const
    {
        uint64_t states = 0;
        std::memcpy(&states, mask + index, size_t(lanes));
        return states;
    }

    // Which of the lanes hold this state, a bit each.
    static int lanesIn(uint64_t states, uint8_t state, int lanes)
    {
        const __m128i equal = _mm_cmpeq_epi8(_mm_cvtsi64_si128(int64_t(states)), _mm_set1_epi8(char(state)));
        return _mm_movemask_epi8(equal) & ((1 << lanes) - 1);
    }

    void markLanes(size_t index, int lanes) const
    {
        if (coverage == Coverage::Marks) {
            std::memset(mask + index, TextureMapper::coloured, size_t(lanes));
        }
    }

    // Under the marks: the lanes whose backdrop depth was just written (none
    // of them coloured) now hold one. Bit k of `written` becomes byte k's
    // backdropDepth bit, without a branch per lane.
    void keepBackdropDepth(size_t index, uint64_t states, int written, int lanes) const
    {
        static_assert(TextureMapper::backdropDepth == 2 && TextureMapper::coloured == 1);
        const uint64_t isolated = (uint64_t(written) * 0x0101010101010101ull) & 0x8040201008040201ull;
        const uint64_t spread = ((isolated + 0x7f7f7f7f7f7f7f7full) & 0x8080808080808080ull) >> 6;
        states |= spread;
        std::memcpy(mask + index, &states, size_t(lanes));
    }

    // Copies the texel at this byte offset to the pixel, unless it is keyed
    // out (the depth has been written already).
    void copyTexel(size_t index, size_t offset) const
    {
        const uint8_t* texel = texels + offset;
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
    void put(size_t index, float z, bool inside, int32_t tu, int32_t tv) const
    {
        float stored = depth[index];
        if (coverage == Coverage::Under) {
            const uint8_t state = mask[index];
            if (state == TextureMapper::coloured) {
                return;
            }
            stored = state == TextureMapper::backdropDepth ? stored : TextureMapper::clearedDepth;
        }
        if (!(z <= stored)) {
            return;
        }
        depth[index] = z;
        if (coverage == Coverage::Under) {
            mask[index] = TextureMapper::backdropDepth;
        }
        if (inside) {
            copyTexel(index, ((size_t(tv) << shift) + size_t(tu)) * (keyed ? 4 : 3));
        }
    }
};

// Four texels side by side, as the twelve frame bytes of four pixels: each
// texel's red, green, blue (the bytes after it are ignored) reversed into
// blue, green, red, packed into three words.
void storeFourTexels(uint8_t* pixels, const uint32_t (&rgbx)[4])
{
    uint32_t bgr[4];
    for (int k = 0; k < 4; ++k) {
        bgr[k] = __builtin_bswap32(rgbx[k]) >> 8;
    }
    const uint32_t words[3] = {bgr[0] | bgr[1] << 24, bgr[1] >> 8 | bgr[2] << 16, bgr[2] >> 16 | bgr[3] << 8};
    std::memcpy(pixels, words, sizeof words);
}

// The backdrop's depths as the lanes see them: what the buffer holds where
// the mask says it holds one, the cleared depth elsewhere.
__m128 backdropDepthOf4(__m128 stored, uint64_t states)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(states)), zero), zero);
    const __m128 set = _mm_castsi128_ps(_mm_cmpeq_epi32(lanes, _mm_set1_epi32(TextureMapper::backdropDepth)));
    return _mm_or_ps(_mm_and_ps(set, stored), _mm_andnot_ps(set, _mm_set1_ps(TextureMapper::clearedDepth)));
}

__attribute__((target("avx2"))) __m256 backdropDepthOf8(__m256 stored, uint64_t states)
{
    const __m256i lanes = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(states)));
    const __m256 set = _mm256_castsi256_ps(_mm256_cmpeq_epi32(lanes, _mm256_set1_epi32(TextureMapper::backdropDepth)));
    return _mm256_blendv_ps(_mm256_set1_ps(TextureMapper::clearedDepth), stored, set);
}

// x * 3 or x * 4 in each 32-bit lane.
template <bool keyed>
__m128i texelBytes(__m128i x)
{
    return keyed ? _mm_slli_epi32(x, 2) : _mm_add_epi32(_mm_slli_epi32(x, 1), x);
}

// The span loop's constants. The values of w, u*w and v*w at each pixel are
// the plain loop's: they ride together in one vector (lanes w, uw, vw,
// unused) and take one addition per pixel, in order, so every lane sees the
// same chain of roundings. Transposed to one vector per quantity, the
// reciprocals, the products, the range tests, the depth tests and the texel
// addresses run side by side, each a single exact operation per lane as in
// the plain loop. Depths are written back a vector at a time (a lane that
// fails keeps its old value); texels are copied a group at a time when all
// of the group is drawn, else pixel by pixel. Under a coverage mask a group
// whose pixels are all coloured is only stepped over, and coloured pixels of
// the others get no texel; the depth written there is never read again, as
// only a pixel's own depth decides its colour, and their mask bytes stay.
template <bool keyed, Coverage coverage>
struct SpanLoop {
    SpanTarget<keyed, coverage> target;
    float limitU;
    float limitV;
    float dwdx;
    float duwdx;
    float dvwdx;
    // The last byte offset from which four bytes can be read.
    int32_t lastWordStart;

    // Pixels index .. index + 3; returns the values at index + 4.
    __m128 four(__m128 values, size_t index) const
    {
        const __m128 step = _mm_set_ps(0.0f, dvwdx, duwdx, dwdx);
        __m128 w = values;
        __m128 uw = _mm_add_ps(w, step);
        __m128 vw = _mm_add_ps(uw, step);
        __m128 fourth = _mm_add_ps(vw, step);
        const __m128 next = _mm_add_ps(fourth, step);
        const uint64_t states = coverage == Coverage::Under ? target.statesOf(index, 4) : 0;
        const int marked = coverage == Coverage::Under ? target.lanesIn(states, TextureMapper::coloured, 4) : 0;
        if (marked == 0xf) {
            return next;
        }
        // One vector per pixel, then one per quantity.
        _MM_TRANSPOSE4_PS(w, uw, vw, fourth);
        const __m128 z = _mm_div_ps(_mm_set1_ps(1.0f), w);
        float* depth = target.depth + index;
        __m128 stored = _mm_loadu_ps(depth);
        if (coverage == Coverage::Under) {
            stored = backdropDepthOf4(stored, states);
        }
        const __m128 nearer = _mm_cmple_ps(z, stored);
        const int passed = _mm_movemask_ps(nearer);
        if (passed == 0) {
            return next;
        }
        _mm_storeu_ps(depth, _mm_or_ps(_mm_and_ps(nearer, z), _mm_andnot_ps(nearer, stored)));
        if (coverage == Coverage::Under) {
            target.keepBackdropDepth(index, states, passed & ~marked, 4);
        }
        const __m128 fu = _mm_mul_ps(z, uw);
        const __m128 fv = _mm_mul_ps(z, vw);
        const __m128 minusOne = _mm_set1_ps(-1.0f);
        const __m128 insideU = _mm_and_ps(_mm_cmpgt_ps(fu, minusOne), _mm_cmplt_ps(fu, _mm_set1_ps(limitU)));
        const __m128 insideV = _mm_and_ps(_mm_cmpgt_ps(fv, minusOne), _mm_cmplt_ps(fv, _mm_set1_ps(limitV)));
        const int drawn = passed & ~marked & _mm_movemask_ps(_mm_and_ps(insideU, insideV));
        if (drawn == 0) {
            return next;
        }
        const __m128i texel = _mm_add_epi32(_mm_sll_epi32(_mm_cvttps_epi32(fv), _mm_cvtsi32_si128(target.shift)),
                                            _mm_cvttps_epi32(fu));
        const __m128i bytes = texelBytes<keyed>(texel);
        alignas(16) int32_t offsets[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(offsets), bytes);
        // All four drawn: four-byte reads (within the surface: a 3-byte
        // texel too near its end is copied byte by byte) and three stores.
        if (drawn == 0xf && (keyed || _mm_movemask_epi8(_mm_cmpgt_epi32(bytes, _mm_set1_epi32(lastWordStart))) == 0)) {
            uint32_t rgbx[4];
            for (int k = 0; k < 4; ++k) {
                std::memcpy(&rgbx[k], target.texels + offsets[k], 4);
            }
            if (!keyed || ((rgbx[0] & rgbx[1] & rgbx[2] & rgbx[3]) >> 24 == 1 &&
                           (rgbx[0] | rgbx[1] | rgbx[2] | rgbx[3]) >> 24 == 1)) {
                storeFourTexels(target.frame + 3 * index, rgbx);
                target.markLanes(index, 4);
                return next;
            }
        }
        copyEach(drawn, index, offsets);
        return next;
    }

    void copyEach(int drawn, size_t index, const int32_t* offsets) const
    {
        for (; drawn != 0; drawn &= drawn - 1) {
            const int k = __builtin_ctz(unsigned(drawn));
            target.copyTexel(index + size_t(k), size_t(offsets[k]));
        }
    }

    // The last pixels of a span, fewer than a group, one by one.
    void rest(__m128 values, size_t index, int32_t count) const
    {
        alignas(16) float start[4];
        _mm_store_ps(start, values);
        float w = start[0];
        float uw = start[1];
        float vw = start[2];
        for (int32_t k = 0; k < count; ++k, ++index) {
            const float z = 1.0f / w;
            const float fu = z * uw;
            const float fv = z * vw;
            const bool inside = fu > -1.0f && fu < limitU && fv > -1.0f && fv < limitV;
            // Truncated only when inside, where the conversion is defined.
            target.put(index, z, inside, inside ? int32_t(fu) : 0, inside ? int32_t(fv) : 0);
            w += dwdx;
            uw += duwdx;
            vw += dvwdx;
        }
    }

    // Pixels index .. index + 7 with 8-lane arithmetic: the same chain of
    // additions, the same single operations per lane, one gather for the
    // eight texels and a byte shuffle into blue, green, red.
    __attribute__((target("avx2"))) __m128 eight(__m128 values, size_t index) const
    {
        const __m128 step = _mm_set_ps(0.0f, dvwdx, duwdx, dwdx);
        __m128 p[8];
        p[0] = values;
        for (int k = 1; k < 8; ++k) {
            p[k] = _mm_add_ps(p[k - 1], step);
        }
        const __m128 next = _mm_add_ps(p[7], step);
        const uint64_t states = coverage == Coverage::Under ? target.statesOf(index, 8) : 0;
        const int marked = coverage == Coverage::Under ? target.lanesIn(states, TextureMapper::coloured, 8) : 0;
        if (marked == 0xff) {
            return next;
        }
        _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
        _MM_TRANSPOSE4_PS(p[4], p[5], p[6], p[7]);
        const __m256 w = _mm256_set_m128(p[4], p[0]);
        const __m256 uw = _mm256_set_m128(p[5], p[1]);
        const __m256 vw = _mm256_set_m128(p[6], p[2]);
        const __m256 z = _mm256_div_ps(_mm256_set1_ps(1.0f), w);
        float* depth = target.depth + index;
        __m256 stored = _mm256_loadu_ps(depth);
        if (coverage == Coverage::Under) {
            stored = backdropDepthOf8(stored, states);
        }
        const __m256 nearer = _mm256_cmp_ps(z, stored, _CMP_LE_OQ);
        const int passed = _mm256_movemask_ps(nearer);
        if (passed == 0) {
            return next;
        }
        _mm256_storeu_ps(depth, _mm256_blendv_ps(stored, z, nearer));
        if (coverage == Coverage::Under) {
            target.keepBackdropDepth(index, states, passed & ~marked, 8);
        }
        const __m256 fu = _mm256_mul_ps(z, uw);
        const __m256 fv = _mm256_mul_ps(z, vw);
        const __m256 minusOne = _mm256_set1_ps(-1.0f);
        const __m256 insideU = _mm256_and_ps(_mm256_cmp_ps(fu, minusOne, _CMP_GT_OQ),
                                             _mm256_cmp_ps(fu, _mm256_set1_ps(limitU), _CMP_LT_OQ));
        const __m256 insideV = _mm256_and_ps(_mm256_cmp_ps(fv, minusOne, _CMP_GT_OQ),
                                             _mm256_cmp_ps(fv, _mm256_set1_ps(limitV), _CMP_LT_OQ));
        const int drawn = passed & ~marked & _mm256_movemask_ps(_mm256_and_ps(insideU, insideV));
        if (drawn == 0) {
            return next;
        }
        const __m256i texel = _mm256_add_epi32(
            _mm256_sll_epi32(_mm256_cvttps_epi32(fv), _mm_cvtsi32_si128(target.shift)), _mm256_cvttps_epi32(fu));
        const __m256i bytes = keyed ? _mm256_slli_epi32(texel, 2)
                                    : _mm256_add_epi32(_mm256_slli_epi32(texel, 1), texel);
        alignas(32) int32_t offsets[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), bytes);
        if (drawn == 0xff &&
            (keyed || _mm256_movemask_epi8(_mm256_cmpgt_epi32(bytes, _mm256_set1_epi32(lastWordStart))) == 0)) {
            const __m256i rgbx = _mm256_i32gather_epi32(reinterpret_cast<const int*>(target.texels), bytes, 1);
            const bool opaque =
                !keyed || _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(rgbx, 24), _mm256_set1_epi32(1))) == -1;
            if (opaque) {
                // Per half: four texels' red, green, blue reversed into the
                // first twelve bytes.
                const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                                                       5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
                const __m256i bgr = _mm256_shuffle_epi8(rgbx, order);
                uint8_t* pixels = target.frame + 3 * index;
                // The low half's four spare bytes are overwritten by the high half.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm256_castsi256_si128(bgr));
                const __m128i high = _mm256_extracti128_si256(bgr, 1);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 12), high);
                const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(high, 8));
                std::memcpy(pixels + 20, &last, 4);
                target.markLanes(index, 8);
                return next;
            }
        }
        copyEach(drawn, index, offsets);
        return next;
    }
};

// Under the marks: how far a span of `count` pixels reaches to its last pixel
// that is not coloured. The coloured ones after it are left alone anyway, so
// the sums need not be stepped over them; a span with none left is not drawn.
int32_t uncoveredLength(const uint8_t* mask, int32_t count)
{
    const __m128i coloured = _mm_set1_epi8(char(TextureMapper::coloured));
    int32_t end = count;
    for (; end >= 16; end -= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + end - 16));
        const unsigned others = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, coloured))) & 0xffffu;
        if (others != 0) {
            return end - 16 + (31 - __builtin_clz(others)) + 1;
        }
    }
    while (end > 0 && mask[end - 1] == TextureMapper::coloured) {
        --end;
    }
    return end;
}

// A span in progress: the values at its next pixel, that pixel, and how many
// are left.
struct SpanRun {
    __m128 values;
    size_t index;
    int32_t count;
};

// The loop over a span's groups; the wide one is the same with groups of
// eight first, compiled for the 8-lane instructions.
template <bool keyed, Coverage coverage>
void runSpan(const SpanLoop<keyed, coverage>& loop, SpanRun run)
{
    for (; run.count >= 4; run.count -= 4, run.index += 4) {
        run.values = loop.four(run.values, run.index);
    }
    loop.rest(run.values, run.index, run.count);
}

template <bool keyed, Coverage coverage>
__attribute__((target("avx2"))) void runSpanWide(const SpanLoop<keyed, coverage>& loop, SpanRun run)
{
    for (; run.count >= 8; run.count -= 8, run.index += 8) {
        run.values = loop.eight(run.values, run.index);
    }
    for (; run.count >= 4; run.count -= 4, run.index += 4) {
        run.values = loop.four(run.values, run.index);
    }
    loop.rest(run.values, run.index, run.count);
}

// Two spans a group each in turn while both have a group left, then each
// to its end.
template <bool keyed, Coverage coverage>
__attribute__((target("avx2"))) void runTwoSpansWide(const SpanLoop<keyed, coverage>& loop, SpanRun a, SpanRun b)
{
    for (; a.count >= 8 && b.count >= 8; a.count -= 8, b.count -= 8, a.index += 8, b.index += 8) {
        a.values = loop.eight(a.values, a.index);
        b.values = loop.eight(b.values, b.index);
    }
    runSpanWide(loop, a);
    runSpanWide(loop, b);
}

}  // namespace

// A group of pixels at a time (see SpanLoop). A surface too large for 32-bit
// texel offsets takes the plain loop.
template <bool keyed, TextureMapper::Coverage coverage>
void TextureMapper::drawSpansFast(const SpanStart* started, int32_t count)
{
    if (spans.surface->pixels.size() > size_t(INT32_MAX)) {
        for (int32_t k = 0; k < count; ++k) {
            drawSpan(started[k]);
        }
        return;
    }
    const SpanLoop<keyed, coverage> loop{{spans.depthBuffer, spans.frameBuffer, spans.surface->pixels.data(),
                                          spans.surface->shift, spans.coverageMask},
                                         spans.texelLimitU,
                                         spans.texelLimitV,
                                         spans.dwdx,
                                         spans.duwdx,
                                         spans.dvwdx,
                                         int32_t(spans.surface->pixels.size()) - 4};
    SpanRun runs[2];
    int32_t running = 0;
    for (int32_t k = 0; k < count; ++k) {
        const SpanStart& span = started[k];
        int32_t length = span.end - span.x;
        if (coverage == Coverage::Under) {
            length = uncoveredLength(spans.coverageMask + span.index, length);
        }
        if (length > 0) {
            runs[running++] = {_mm_set_ps(0.0f, span.vw, span.uw, span.w), span.index, length};
        }
    }
    if (wideLanes && running == 2) {
        runTwoSpansWide(loop, runs[0], runs[1]);
        return;
    }
    for (int32_t k = 0; k < running; ++k) {
        if (wideLanes) {
            runSpanWide(loop, runs[k]);
        } else {
            runSpan(loop, runs[k]);
        }
    }
}
