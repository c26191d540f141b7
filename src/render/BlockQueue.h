#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CacheAligned.h"
#include "render/Spans.h"
#include "world/Triangle.h"

class TextureMapper;
class Tile;

// A frame's drawing, queued so that several threads can share it out: the
// triangles are set up and their edges walked in parallel, each thread
// keeping the pieces of the triangles it walked, and then the picture is
// drawn in blocks of scan lines (or parts of blocks), each by one thread. A
// block replays every queued step in the order queued: buffer clears, and
// the pieces of the triangles that fall into it. Every pixel thus sees the
// same writes in the same order as in a single walk over the triangles;
// blocks share no pixel.
class BlockQueue {
public:
    static constexpr int32_t blockRows = 8;

    // What a clear step clears, a bit each.
    enum Clears : uint8_t {
        Depth = 1,
        CoverageMask = 2,
    };

    // Scan lines first .. end - 1 of one triangle, all in one block, with the
    // edges at the first of them.
    struct Piece {
        int32_t first = 0;
        int32_t end = 0;
        EdgesAt edges;
    };
    // The blocks one half of a triangle covers, a piece each, in order; its
    // first piece counted from the triangle's first. The edges' steps are
    // the same for all of them.
    struct Half {
        int32_t firstBlock = 0;
        int32_t lastBlock = -1;
        uint32_t firstPiece = 0;
        EdgeSteps steps;
    };
    // A triangle once set up: what its spans need, and where its pieces are
    // (which thread's pieces, from where).
    struct Planned {
        bool drawn = false;
        SpanSetup setup;
        Half halves[2];
        int32_t halfCount = 0;
        int32_t walkedBy = 0;
        size_t firstPiece = 0;
    };

    // Empties the queue for a picture of this many scan lines. The storage
    // is kept, so a frame like the last one allocates nothing. What a queue
    // with steps drew is remembered as the last pass (see repeatsLastPass).
    void reset(int32_t height);
    // The buffers the last pass drew into are gone.
    void forgetLastPass() { lastPass.valid = false; }
    // Whether the steps queued since the reset (asked once every triangle of
    // them is planned or drawn) are the last pass's, bit for bit, and leave
    // the buffers as a function of the steps alone: they start with a depth
    // clear, and the mask is cleared before any triangle lies under it. If
    // so, this pass writes what the last one left, except where its colours
    // were drawn over since or its surfaces were given new pixels.
    bool repeatsLastPass() const;
    bool empty() const { return steps.empty(); }
    int32_t blockCount() const { return blocks; }
    static int32_t blockOf(int32_t row) { return row / blockRows; }

    // Clears right after one another are one step.
    void addClear(uint8_t clears);
    // The triangle is copied: the tile may change before the queue is drawn.
    // It is drawn with the coverage mask as asked, and through the backdrop's
    // own depth buffer when it lies under what is marked there.
    void addTriangle(const Triangle& triangle, const Surface* surface, Coverage coverage);
    // Triangle `index` of the tile's fan, made from the tile and the texture
    // by the thread that plans it: the tile must not change until then.
    void addFanTriangle(const Tile& tile, int32_t index, Texture* texture, const Surface* surface,
                        Coverage coverage);
    // A copied triangle that is planned with the others but drawn only from
    // the step that addTriangles makes for it later; returns its index.
    uint32_t addTriangleForLater(const Triangle& triangle, const Surface* surface,
                                 Coverage coverage);
    // Triangles first .. end - 1, put aside earlier, drawn here.
    void addTriangles(uint32_t first, uint32_t end);

    // Makes room for the plans of the triangles queued since the last call
    // and for the pieces of `threads` threads, and returns the first of those
    // triangles; then each may be planned by any one thread.
    uint32_t preparePlans(int32_t threads);
    bool hasUnplanned() const { return plannedEnd < triangles.size(); }
    uint32_t triangleCount() const { return uint32_t(triangles.size()); }
    Coverage coverageOf(uint32_t index) const { return triangles[index].coverage; }
    const Surface* surfaceOf(uint32_t index) const { return triangles[index].surface; }
    Planned& plan(uint32_t index) { return plans[index]; }
    std::vector<Piece>& piecesOf(int32_t thread) { return pieces[size_t(thread)].value; }
    // Sets triangle `index` up with the mapper, with the surface found when
    // it was queued, and instead of drawing it cuts the mapper's edge walk
    // into pieces: per block of scan lines it covers, the edges at the
    // block's first line, kept among the pieces of `thread`. Triangles of one
    // queue may be planned on different threads at once, each with a mapper
    // of its own.
    void planTriangle(uint32_t index, int32_t thread, TextureMapper& mapper, const FrameView& view);

    // Draws triangle `index` at once with the mapper, as planning and
    // replaying it would.
    void drawTriangle(uint32_t index, TextureMapper& mapper, const FrameView& view);
    // Calls clear(clears) or draw(triangle) for every queued step not drawn
    // yet, in the order queued, as one block covering the whole picture:
    // later steps start afresh, and the triangles put aside for later stay
    // to be placed.
    template <class Clear, class Draw>
    void replayInOrder(const Clear& clear, const Draw& draw);

    // Calls clear(clears) or draw(piece, steps, setup) for every queued step
    // touching the block, in the order queued.
    template <class Clear, class Draw>
    void replayBlock(int32_t block, const Clear& clear, const Draw& draw) const;

private:
    // A fan's triangle is made when planned, so a queued triangle takes
    // little room and time on the thread that queues it.
    struct Input {
        const Surface* surface;
        Coverage coverage;
        // Null: the triangle is copies[index].
        const Tile* fanOf;
        int32_t index;
        Texture* fanTexture;
    };
    class PieceCutter;
    // What a queued triangle's spans are made of, bit for bit: the corners
    // and texel coordinates as the mapper reads them (with their bits, so
    // that -0 and 0 differ), the transparent key, the texture, the surface
    // and the coverage. Equal keys draw equal pixels from equal surfaces.
    struct TriangleKey {
        uint32_t bits[16] = {};
        const Texture* texture = nullptr;
        const Surface* surface = nullptr;
        uint64_t coverage = 0;

        static TriangleKey of(const Triangle& triangle, const Surface* surface, Coverage coverage);
        bool operator==(const TriangleKey&) const = default;
    };
    // The triangle's input, and room for its key.
    void pushInput(const Input& input);
    // The triangle to plan or draw, its key taken.
    const Triangle& triangleToDraw(uint32_t index, Triangle& built);
    // Whether the steps start with a depth clear and clear the mask before
    // any triangle under it.
    bool clearsFirst() const;
    // The triangle to plan: the copy, or the fan's triangle built into `built`.
    const Triangle& triangleToPlan(uint32_t index, Triangle& built) const;
    // The next triangle's place in the steps.
    void addStepTriangle();
    void addInput(const Triangle& triangle, const Surface* surface, Coverage coverage);
    // A clear (clears not 0) or a run of queued triangles.
    struct Step {
        uint8_t clears;
        uint32_t firstTriangle;
        uint32_t endTriangle;

        bool operator==(const Step&) const = default;
    };
    struct Pass {
        std::vector<Step> steps;
        std::vector<TriangleKey> keys;
        bool valid = false;
    };

    int32_t blocks = 0;
    std::vector<Step> steps;
    // Steps before this one have been drawn in order.
    size_t drawnSteps = 0;
    std::vector<Input> triangles;
    // Per triangle, once planned or drawn.
    std::vector<TriangleKey> keys;
    Pass lastPass;
    std::vector<Triangle> copies;
    // Kept from frame to frame: each is reset when planned.
    std::vector<Planned> plans;
    uint32_t plannedEnd = 0;
    // Per thread: the pieces of the triangles it walked.
    std::vector<CacheAligned<std::vector<Piece>>> pieces;
};

template <class Clear, class Draw>
void BlockQueue::replayBlock(int32_t block, const Clear& clear, const Draw& draw) const
{
    for (const Step& step : steps) {
        if (step.clears != 0) {
            clear(step.clears);
            continue;
        }
        for (uint32_t t = step.firstTriangle; t < step.endTriangle; ++t) {
            const Planned& planned = plans[t];
            if (!planned.drawn) {
                continue;
            }
            for (int32_t h = 0; h < planned.halfCount; ++h) {
                const Half& half = planned.halves[h];
                if (block >= half.firstBlock && block <= half.lastBlock) {
                    const size_t index = planned.firstPiece + half.firstPiece + size_t(block - half.firstBlock);
                    draw(pieces[size_t(planned.walkedBy)].value[index], half.steps, planned.setup);
                }
            }
        }
    }
}

template <class Clear, class Draw>
void BlockQueue::replayInOrder(const Clear& clear, const Draw& draw)
{
    for (; drawnSteps < steps.size(); ++drawnSteps) {
        const Step& step = steps[drawnSteps];
        if (step.clears != 0) {
            clear(step.clears);
            continue;
        }
        for (uint32_t t = step.firstTriangle; t < step.endTriangle; ++t) {
            draw(t);
        }
    }
}
