#include "render/BlockQueue.h"

void BlockQueue::reset(int32_t height)
{
    const size_t blocks = height > 0 ? size_t(blockOf(height - 1)) + 1 : 0;
    commands.resize(blocks);
    for (std::vector<uint32_t>& block : commands) {
        block.clear();
    }
    pieces.clear();
    triangles.clear();
    queued = false;
}

void BlockQueue::addClear()
{
    for (std::vector<uint32_t>& block : commands) {
        block.push_back(clearCommand);
    }
    queued = true;
}

uint32_t BlockQueue::addTriangle(const TextureMapper::SpanSetup& setup)
{
    triangles.push_back(setup);
    return uint32_t(triangles.size() - 1);
}

void BlockQueue::addPiece(int32_t first, int32_t end, const TextureMapper::EdgeState& edges)
{
    commands[size_t(blockOf(first))].push_back(uint32_t(pieces.size()));
    pieces.push_back({uint32_t(triangles.size() - 1), first, end, edges});
    queued = true;
}
