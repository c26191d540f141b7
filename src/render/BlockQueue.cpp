#include "render/BlockQueue.h"

void BlockQueue::reset(int32_t height)
{
    blocks = height > 0 ? blockOf(height - 1) + 1 : 0;
    steps.clear();
    triangles.clear();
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

void BlockQueue::addTriangle(const Triangle& triangle, const Surface* surface, TextureMapper::Coverage coverage)
{
    const uint32_t index = uint32_t(triangles.size());
    triangles.push_back({triangle, surface, coverage});
    if (steps.empty() || steps.back().clears != 0) {
        steps.push_back({0, index, index});
    }
    steps.back().endTriangle = index + 1;
}

void BlockQueue::preparePlans(int32_t threads)
{
    // Each plan is reset by whoever plans its triangle.
    plans.resize(triangles.size());
    pieces.resize(size_t(threads));
    for (CacheAligned<std::vector<Piece>>& some : pieces) {
        some.value.clear();
    }
}
