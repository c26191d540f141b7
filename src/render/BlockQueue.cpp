/*
 * Queues a frame's clears and triangles as ordered steps, and cuts each triangle into pieces per
 * block of scan lines so that blocks can be drawn apart. Adding fills the steps, the inputs and
 * one blank key per triangle; preparePlans then sizes the shared storage, and planTriangle fills a
 * triangle's plan and key, with its pieces going to the planning thread's own list. Triangles
 * drawn at once leave their key too, since reset keeps steps and keys as the last pass, which
 * repeatsLastPass compares with the new ones.
 */
#include "render/BlockQueue.h"

#include <algorithm>
#include <bit>

#include "render/TextureMapper.h"
#include "world/Tile.h"

// Takes the scan lines of one half of a triangle at a time and keeps a piece
// per block they cross, with the edges at the piece's first line.
class BlockQueue::PieceCutter final : public TextureMapper::RowSink {
public:
    PieceCutter(Planned& into, std::vector<Piece>& kept) : planned(into), pieces(kept) {}

    void rows(int32_t first, int32_t end, EdgeState& edges) override
    {
        Half& half = planned.halves[planned.halfCount++];
        // Rows 5 to 17 (end 18) give blocks 0 to 2 and the pieces 5-8, 8-16 and 16-18. The loop
        // below must push exactly one piece per block, in order, because replayBlock finds a piece
        // by its block's distance from firstBlock.
        half.firstBlock = blockOf(first);
        half.lastBlock = blockOf(end - 1);
        half.firstPiece = uint32_t(pieces.size() - planned.firstPiece);
        half.steps = edges;
        int32_t y = first;
        while (y < end) {
            const int32_t blockEnd = std::min(end, (blockOf(y) + 1) * blockRows);
            pieces.push_back({y, blockEnd, edges});
            // Steps through the piece's last line too, so the next piece is stored with the edges
            // at its own first line.
            for (; y < blockEnd; ++y) {
                edges.step();
            }
        }
    }

private:
    Planned& planned;
    std::vector<Piece>& pieces;
};

void BlockQueue::reset(int32_t height)
{
    // 16 lines make 2 blocks and 17 make 3, the last one partly filled.
    blocks = height > 0 ? blockOf(height - 1) + 1 : 0;
    // A reset of a queue without steps leaves the remembered pass as it was. Swapping hands the
    // older pass's storage back for reuse.
    if (!steps.empty()) {
        lastPass.steps.swap(steps);
        lastPass.keys.swap(keys);
        lastPass.valid = true;
    }
    steps.clear();
    keys.clear();
    drawnSteps = 0;
    triangles.clear();
    copies.clear();
    plannedEnd = 0;
    for (CacheAligned<std::vector<Piece>>& some : pieces) {
        some.value.clear();
    }
}

bool BlockQueue::repeatsLastPass() const
{
    return lastPass.valid && steps == lastPass.steps && keys == lastPass.keys &&
           clearsFirst();
}

bool BlockQueue::clearsFirst() const
{
    if (steps.empty() || !(steps.front().clears & Depth)) {
        return false;
    }
    bool maskCleared = false;
    for (const Step& step : steps) {
        // Carried across steps: one mask clear serves every later triangle of the pass.
        maskCleared = maskCleared || (step.clears & CoverageMask);
        for (uint32_t t = step.firstTriangle; t < step.endTriangle; ++t) {
            if (triangles[t].coverage == Coverage::Under && !maskCleared) {
                return false;
            }
        }
    }
    return true;
}

BlockQueue::TriangleKey BlockQueue::TriangleKey::of(const Triangle& triangle, const Surface* surface,
                                                    Coverage coverage)
{
    const float values[15] = {triangle.p0.x,  triangle.p0.y,  triangle.p0.z,  triangle.p1.x,  triangle.p1.y,
                              triangle.p1.z,  triangle.p2.x,  triangle.p2.y,  triangle.p2.z,  triangle.texU0,
                              triangle.texV0, triangle.texU1, triangle.texV1, triangle.texU2, triangle.texV2};
    TriangleKey key;
    for (int k = 0; k < 15; ++k) {
        key.bits[k] = std::bit_cast<uint32_t>(values[k]);
    }
    key.bits[15] = uint32_t(triangle.transparentKey);
    key.texture = triangle.texture;
    key.surface = surface;
    key.coverage = uint64_t(coverage);
    return key;
}

// Nothing is drawn between clears in a row, so they are one clear of all
// they clear (but a clear drawn already is not drawn again).
void BlockQueue::addClear(uint8_t clears)
{
    // The size test comes first: it also holds for an empty queue, where back() must not be
    // called.
    if (steps.size() == drawnSteps || steps.back().clears == 0) {
        steps.push_back({0, 0, 0});
    }
    steps.back().clears |= clears;
}

// A run of triangles goes on while the indices follow on (triangles put
// aside for later lie in between).
void BlockQueue::addStepTriangle()
{
    const uint32_t index = uint32_t(triangles.size());
    // With triangles 0 and 1 queued, 2 put aside and 3 queued, the runs are 0-2 and 3-4: the first
    // ends at 2, not 3, so a new step starts.
    if (steps.size() == drawnSteps || steps.back().clears != 0 || steps.back().endTriangle != index) {
        steps.push_back({0, index, index});
    }
    steps.back().endTriangle = index + 1;
}

void BlockQueue::pushInput(const Input& input)
{
    triangles.push_back(input);
    // Grown here so that planning threads only write to their own triangle's element and never
    // resize the vector.
    keys.emplace_back();
}

void BlockQueue::addInput(const Triangle& triangle, const Surface* surface, Coverage coverage)
{
    // The copy's index is the size before the push below.
    pushInput({surface, coverage, nullptr, int32_t(copies.size()), nullptr});
    copies.push_back(triangle);
}

void BlockQueue::addTriangle(const Triangle& triangle, const Surface* surface, Coverage coverage)
{
    addStepTriangle();
    addInput(triangle, surface, coverage);
}

uint32_t BlockQueue::addTriangleForLater(const Triangle& triangle, const Surface* surface,
                                         Coverage coverage)
{
    addInput(triangle, surface, coverage);
    return uint32_t(triangles.size() - 1);
}

void BlockQueue::addTriangles(uint32_t first, uint32_t end)
{
    if (first < end) {
        steps.push_back({0, first, end});
    }
}

void BlockQueue::addFanTriangle(const Tile& tile, int32_t index, Texture* texture, const Surface* surface,
                                Coverage coverage)
{
    // Must precede pushInput, as the step takes the current triangle count for the new index.
    addStepTriangle();
    pushInput({surface, coverage, &tile, index, texture});
}

uint32_t BlockQueue::preparePlans(int32_t threads)
{
    // Plans only grow, so older ones may linger until planTriangle overwrites them. Growing moves
    // the elements, hence before any thread plans.
    if (plans.size() < triangles.size()) {
        plans.resize(triangles.size());
    }
    if (pieces.size() < size_t(threads)) {
        pieces.resize(size_t(threads));
    }
    const uint32_t first = plannedEnd;
    plannedEnd = uint32_t(triangles.size());
    return first;
}

const Triangle& BlockQueue::triangleToPlan(uint32_t index, Triangle& built) const
{
    const Input& input = triangles[index];
    if (!input.fanOf) {
        return copies[size_t(input.index)];
    }
    input.fanOf->fanTriangle(input.index, input.fanTexture, built);
    return built;
}

const Triangle& BlockQueue::triangleToDraw(uint32_t index, Triangle& built)
{
    const Triangle& triangle = triangleToPlan(index, built);
    // Taken from the triangle as built, so a later change to the tile does not alter the key.
    keys[index] = TriangleKey::of(triangle, triangles[index].surface, triangles[index].coverage);
    return triangle;
}

void BlockQueue::planTriangle(uint32_t index, int32_t thread, TextureMapper& mapper, const FrameView& view)
{
    Planned& planned = plans[index];
    planned.halfCount = 0;
    planned.walkedBy = thread;
    std::vector<Piece>& kept = pieces[size_t(thread)].value;
    // A thread plans one triangle at a time, so its pieces lie together from here on.
    planned.firstPiece = kept.size();
    Triangle built;
    PieceCutter cutter(planned, kept);
    planned.drawn = mapper.walkTriangle(triangles[index].surface, triangleToDraw(index, built), view, cutter);
    if (planned.drawn) {
        planned.setup = mapper.spanSetup();
    }
}

void BlockQueue::drawTriangle(uint32_t index, TextureMapper& mapper, const FrameView& view)
{
    Triangle built;
    mapper.drawTriangleFrom(triangles[index].surface, triangleToDraw(index, built), view);
}
