#pragma once

#include <cstdint>
#include <memory>

#include "geometry/Vec.h"
#include "render/FrameArea.h"
#include "render/SpanLoop.h"
#include "render/Spans.h"
#include "world/Triangle.h"

struct Surface;
class Texture;

// Draws one triangle of a tile perspective-correct from its lit surface,
// through the depth buffer. All state of the triangle in progress lives here.
class alignas(64) TextureMapper {
public:
    static TextureMapper* instance();
    virtual ~TextureMapper();

    // Frame rows of exactly 3 * width bytes.
    void drawTriangle(int32_t height, float focal, const Triangle& triangle, uint8_t* frameBuffer,
                      float* depthBuffer, int32_t width);
    // The same with the surface found when the triangle was queued (no
    // lookup now, so the surface's age is left alone), into a picture whose
    // frame rows may be longer than 3 * width bytes (view.pitch).
    void drawTriangleFrom(const Surface* surface, const Triangle& triangle, const FrameView& view);
    // A mapper of its own for a thread drawing queued pieces; not the single
    // instance.
    static std::unique_ptr<TextureMapper> createWorker();

    // Takes the scan lines of a triangle's edge walk: lines first .. end - 1
    // of one half of the triangle, all inside the picture, with the edges at
    // the first of them. It leaves the edges stepped on to `end`, where the
    // walk goes on with the triangle's other half.
    class RowSink {
    public:
        virtual void rows(int32_t first, int32_t end, EdgeState& edges) = 0;

    protected:
        ~RowSink() = default;
    };
    // Sets the triangle up exactly as drawTriangleFrom does and hands its
    // scan lines to `sink` instead of drawing them; false (and nothing handed
    // on) when nothing would be drawn. spanSetup() is then what its spans need.
    bool walkTriangle(const Surface* surface, const Triangle& triangle, const FrameView& view, RowSink& sink);
    const SpanSetup& spanSetup() const { return spans; }

    // The mask and what the triangles drawn or walked from now on do with it.
    void setCoverage(Coverage mode, uint8_t* mask);

    // Draws those of scan lines first .. end - 1 of a planned triangle that
    // lie in from .. to - 1, from the edges at the first of them, and of
    // their pixels those in `columns`, on any thread: each pixel gets
    // exactly the values the single walk gives it.
    void drawPiece(int32_t first, int32_t end, const EdgesAt& at, const EdgeSteps& steps, const SpanSetup& setup,
                   int32_t from, int32_t to, Stretch columns);

    // The plain pixel-by-pixel span loop instead of the four-pixel one; both
    // give the same bytes.
    bool reference = false;
    // The fast loop also takes eight pixels at a time where the processor
    // has 8-lane instructions (same bytes again).
    bool wideLanes = false;

private:
    // A corner after projection: screen position (y up, half-pixel shifted),
    // depth and the three quantities interpolated linearly on screen.
    struct ProjectedVertex {
        float sx = 0.0f;
        float sy = 0.0f;
        float z = 0.0f;
        float w = 0.0f;
        float uw = 0.0f;
        float vw = 0.0f;
    };

    TextureMapper();

    // Set-up, projection, sorting and gradients; false when nothing is drawn.
    bool prepare(const Surface* surface, const Triangle& triangle, const FrameView& view);
    bool setUp(const Triangle& triangle, const FrameView& view);
    void project(const Vec& corner, float u, float v, ProjectedVertex& out) const;
    void sortByRow();
    bool computeGradients();
    // Draws the lines it is handed at once.
    struct SpanDrawer;

    void walkEdges(RowSink& sink);
    void handRows(int32_t first, int32_t end, RowSink& sink);
    void drawSpans(int32_t first, int32_t end);

    bool startSpan(int32_t row, SpanRun& span) const;
    SpanTarget spanTarget() const;
    void drawStarted(const SpanTarget& target, bool plain, SpanRun* runs, int32_t count) const;

    // Texture bounds (the texel limits in spans also keep reads within the surface).
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    const Texture* texture = nullptr;
    // What the spans of the triangle in progress read.
    SpanSetup spans;
    // The columns its spans are drawn in.
    Stretch columns;
    Coverage coverage = Coverage::Ignored;
    uint8_t* coverageMask = nullptr;

    int32_t height = 0;
    float focal = 0.0f;

    Vec corner0;
    Vec corner1;
    Vec corner2;
    ProjectedVertex vertex[3];

    // The x gradients are in spans.
    float dwdy = 0.0f;
    float duwdy = 0.0f;
    float dvwdy = 0.0f;

    EdgeState edge;
};
