#include "render/BlockQueue.h"

void BlockQueue::reset(int32_t height)
{
    blocks = height > 0 ? blockOf(height - 1) + 1 : 0;
    steps.clear();
    triangles.clear();
}

// A clear right after a clear changes nothing (no sky between them).
void BlockQueue::addClear()
{
    if (steps.empty() || !steps.back().clears) {
        steps.push_back({true, 0, 0});
    }
}

void BlockQueue::addTriangle(const Triangle& triangle, const Surface* surface)
{
    const uint32_t index = uint32_t(triangles.size());
    triangles.push_back({triangle, surface});
    if (steps.empty() || steps.back().clears) {
        steps.push_back({false, index, index});
    }
    steps.back().endTriangle = index + 1;
}

void BlockQueue::preparePlans(int32_t threads)
{
    plans.assign(triangles.size(), Planned{});
    pieces.resize(size_t(threads));
    for (std::vector<Piece>& some : pieces) {
        some.clear();
    }
}
