#include "render/BlockQueue.h"

#include "world/Tile.h"

void BlockQueue::reset(int32_t height)
{
    blocks = height > 0 ? blockOf(height - 1) + 1 : 0;
    steps.clear();
    triangles.clear();
    copies.clear();
    plannedEnd = 0;
    for (CacheAligned<std::vector<Piece>>& some : pieces) {
        some.value.clear();
    }
}

// Nothing is drawn between clears in a row, so they are one clear of all
// they clear.
void BlockQueue::addClear(uint8_t clears)
{
    if (steps.empty() || steps.back().clears == 0) {
        steps.push_back({0, 0, 0});
    }
    steps.back().clears |= clears;
}

// A run of triangles goes on while the indices follow on (triangles put
// aside for later lie in between).
void BlockQueue::addStepTriangle()
{
    const uint32_t index = uint32_t(triangles.size());
    if (steps.empty() || steps.back().clears != 0 || steps.back().endTriangle != index) {
        steps.push_back({0, index, index});
    }
    steps.back().endTriangle = index + 1;
}

void BlockQueue::addInput(const Triangle& triangle, const Surface* surface, Coverage coverage)
{
    triangles.push_back({surface, coverage, nullptr, int32_t(copies.size()), nullptr});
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
    addStepTriangle();
    triangles.push_back({surface, coverage, &tile, index, texture});
}

uint32_t BlockQueue::preparePlans(int32_t threads)
{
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
