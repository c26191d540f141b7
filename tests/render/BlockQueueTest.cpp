// The queue replays, per block of scan lines, every step in the order it was
// queued: clears in a row merged into one, triangles put aside replayed where
// they were later placed, each triangle's piece of that block from the
// thread that walked it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lighting/SurfaceCache.h"
#include "render/BlockQueue.h"
#include "render/TextureMapper.h"

namespace {

// Plans triangle `index` as walked by `thread` over blocks first .. last,
// one piece per block whose first line names triangle and block.
void planOver(BlockQueue& queue, uint32_t index, int32_t thread, int32_t first, int32_t last)
{
    BlockQueue::Planned& planned = queue.plan(index);
    std::vector<BlockQueue::Piece>& pieces = queue.piecesOf(thread);
    planned.drawn = true;
    planned.walkedBy = thread;
    planned.firstPiece = pieces.size();
    planned.halfCount = 1;
    planned.halves[0].firstBlock = first;
    planned.halves[0].lastBlock = last;
    planned.halves[0].firstPiece = 0;
    for (int32_t block = first; block <= last; ++block) {
        pieces.push_back({int32_t(index) * 100 + block, 0, {}});
    }
}

// What one block replays, as words: "clear:N" or "triangle:T".
std::vector<std::string> replay(const BlockQueue& queue, int32_t block)
{
    std::vector<std::string> seen;
    queue.replayBlock(
        block, [&](uint8_t clears) { seen.push_back("clear:" + std::to_string(clears)); },
        [&](const BlockQueue::Piece& piece, const EdgeSteps&, const SpanSetup&) {
            EXPECT_EQ(piece.first % 100, block) << "a piece of another block";
            seen.push_back("triangle:" + std::to_string(piece.first / 100));
        });
    return seen;
}

TEST(BlockQueue, ReplaysEachBlockInQueueOrder)
{
    BlockQueue queue;
    queue.reset(4 * BlockQueue::blockRows - 3);
    ASSERT_EQ(queue.blockCount(), 4);
    const Triangle any;
    queue.addClear(BlockQueue::Depth);
    queue.addClear(BlockQueue::CoverageMask);                             // merged with the one before
    queue.addTriangle(any, nullptr, Coverage::Ignored);                   // 0
    const uint32_t aside = queue.addTriangleForLater(any, nullptr, Coverage::Under);  // 1
    queue.addTriangle(any, nullptr, Coverage::Marks);                     // 2
    queue.addTriangle(any, nullptr, Coverage::Marks);                     // 3, not drawn
    queue.addClear(BlockQueue::Depth);
    queue.addTriangles(aside, aside + 1);                                 // 1 replayed here
    queue.addTriangle(any, nullptr, Coverage::Ignored);                   // 4
    ASSERT_EQ(queue.triangleCount(), 5u);
    EXPECT_EQ(queue.coverageOf(aside), Coverage::Under);

    EXPECT_EQ(queue.preparePlans(2), 0u);
    EXPECT_FALSE(queue.hasUnplanned());
    planOver(queue, 0, 0, 0, 3);
    planOver(queue, 1, 1, 1, 2);
    planOver(queue, 2, 1, 0, 0);
    queue.plan(3).drawn = false;
    planOver(queue, 4, 0, 2, 3);

    const std::string both = "clear:" + std::to_string(BlockQueue::Depth | BlockQueue::CoverageMask);
    const std::string depth = "clear:" + std::to_string(BlockQueue::Depth);
    const std::vector<std::vector<std::string>> expected = {
        {both, "triangle:0", "triangle:2", depth},
        {both, "triangle:0", depth, "triangle:1"},
        {both, "triangle:0", depth, "triangle:1", "triangle:4"},
        {both, "triangle:0", depth, "triangle:4"},
    };
    for (int32_t block = 0; block < queue.blockCount(); ++block) {
        EXPECT_EQ(replay(queue, block), expected[size_t(block)]) << "block " << block;
    }
}

// A reset empties the steps and triangles but keeps the block count for the
// new height; triangles queued after a planning are the next to plan.
TEST(BlockQueue, ResetEmptiesAndLaterTrianglesPlanNext)
{
    BlockQueue queue;
    queue.reset(BlockQueue::blockRows * 2);
    EXPECT_EQ(queue.blockCount(), 2);
    const Triangle any;
    queue.addTriangle(any, nullptr, Coverage::Ignored);
    EXPECT_EQ(queue.preparePlans(1), 0u);
    queue.addTriangle(any, nullptr, Coverage::Ignored);
    EXPECT_TRUE(queue.hasUnplanned());
    EXPECT_EQ(queue.preparePlans(1), 1u);
    queue.reset(1);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.blockCount(), 1);
    EXPECT_EQ(queue.triangleCount(), 0u);
    EXPECT_EQ(queue.preparePlans(1), 0u);
}

// One part draws the queue as one block, as it goes: each replay draws the
// steps queued since the last, in order, once. A clear queued after a replay
// is a step of its own (not merged into one already drawn), and a triangle
// put aside before a replay is drawn where it is placed after it.
TEST(BlockQueue, ReplayInOrderDrawsEachStepOnceAndLaterStepsAfresh)
{
    BlockQueue queue;
    queue.reset(2 * BlockQueue::blockRows);
    const Triangle any;
    const auto replay = [&queue] {
        std::vector<std::string> seen;
        queue.replayInOrder([&](uint8_t clears) { seen.push_back("clear:" + std::to_string(clears)); },
                            [&](uint32_t triangle) { seen.push_back("triangle:" + std::to_string(triangle)); });
        return seen;
    };
    queue.addClear(BlockQueue::Depth);
    queue.addTriangle(any, nullptr, Coverage::Ignored);                               // 0
    const uint32_t aside = queue.addTriangleForLater(any, nullptr, Coverage::Under);  // 1
    queue.addClear(BlockQueue::Depth);
    EXPECT_EQ(replay(), (std::vector<std::string>{"clear:1", "triangle:0", "clear:1"}));
    EXPECT_EQ(replay(), std::vector<std::string>{});

    queue.addClear(BlockQueue::CoverageMask);
    queue.addTriangles(aside, aside + 1);
    queue.addTriangle(any, nullptr, Coverage::Marks);  // 2
    EXPECT_EQ(replay(), (std::vector<std::string>{"clear:2", "triangle:1", "triangle:2"}));
}

// One pass as a frame queues it: a clear, then two triangles, drawn in order
// (which takes their keys). Without a texture the mapper draws nothing, so no
// buffers are needed.
struct PassShape {
    uint8_t firstClears = BlockQueue::Depth;
    float cornerX = 0.0f;
    const Surface* surface = nullptr;
    Coverage coverage = Coverage::Marks;
};

void drawPass(BlockQueue& queue, TextureMapper& mapper, const PassShape& shape)
{
    Triangle first;
    Triangle second;
    second.p1.x = shape.cornerX;
    queue.addClear(shape.firstClears);
    queue.addTriangle(first, shape.surface, Coverage::Marks);
    queue.addTriangle(second, shape.surface, shape.coverage);
    queue.replayInOrder([](uint8_t) {}, [&](uint32_t t) { queue.drawTriangle(t, mapper, FrameView{}); });
}

struct RepeatCase {
    const char* name;
    PassShape last;
    PassShape now;
    bool repeats;
};

// A pass repeats the last one only when every step and every triangle bit is
// the same and its buffers do not depend on what was there before.
TEST(BlockQueue, APassRepeatsTheLastOnlyWhenEveryBitIsTheSameAndItClearsFirst)
{
    static Surface one;
    static Surface other;
    constexpr uint8_t both = BlockQueue::Depth | BlockQueue::CoverageMask;
    const RepeatCase cases[] = {
        {"the same pass", {}, {}, true},
        {"the same pass over a surface", {both, 1.5f, &one}, {both, 1.5f, &one}, true},
        {"a corner moved", {}, {BlockQueue::Depth, 1.5f}, false},
        {"a corner at -0 instead of 0", {}, {BlockQueue::Depth, -0.0f}, false},
        {"another surface", {both, 0.0f, &one}, {both, 0.0f, &other}, false},
        {"another coverage", {}, {BlockQueue::Depth, 0.0f, nullptr, Coverage::Ignored}, false},
        {"another clear", {}, {both}, false},
        {"no depth clear first", {BlockQueue::CoverageMask}, {BlockQueue::CoverageMask}, false},
        {"under a mask never cleared", {BlockQueue::Depth, 0.0f, nullptr, Coverage::Under},
         {BlockQueue::Depth, 0.0f, nullptr, Coverage::Under}, false},
        {"under a mask cleared first", {both, 0.0f, nullptr, Coverage::Under},
         {both, 0.0f, nullptr, Coverage::Under}, true},
    };
    const std::unique_ptr<TextureMapper> mapper = TextureMapper::createWorker();
    for (const RepeatCase& c : cases) {
        BlockQueue queue;
        queue.reset(BlockQueue::blockRows);
        drawPass(queue, *mapper, c.last);
        EXPECT_FALSE(queue.repeatsLastPass()) << c.name << ": the first pass has none before it";
        queue.reset(BlockQueue::blockRows);
        drawPass(queue, *mapper, c.now);
        EXPECT_EQ(queue.repeatsLastPass(), c.repeats) << c.name;
    }
}

// A flush with nothing queued leaves the last pass as it was; new buffers
// forget it.
TEST(BlockQueue, AnEmptyResetKeepsTheLastPassAndForgettingDropsIt)
{
    const std::unique_ptr<TextureMapper> mapper = TextureMapper::createWorker();
    BlockQueue queue;
    queue.reset(BlockQueue::blockRows);
    drawPass(queue, *mapper, {});
    queue.reset(BlockQueue::blockRows);
    queue.reset(BlockQueue::blockRows);
    drawPass(queue, *mapper, {});
    EXPECT_TRUE(queue.repeatsLastPass());
    queue.reset(BlockQueue::blockRows);
    queue.forgetLastPass();
    drawPass(queue, *mapper, {});
    EXPECT_FALSE(queue.repeatsLastPass());
}

}  // namespace
