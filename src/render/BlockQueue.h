#pragma once

#include <cstdint>
#include <vector>

#include "render/TextureMapper.h"

// A frame's drawing sorted into blocks of scan lines, so that several threads
// can share it out block by block: for every block, in the order they were
// queued, the depth clears and the pieces of triangles that fall into it.
// Within a block every pixel thus sees the same writes in the same order as
// in a single walk over the triangles; blocks share no pixel.
class BlockQueue {
public:
    static constexpr int32_t blockRows = 8;
    // A command that clears the block's depth instead of drawing a piece.
    static constexpr uint32_t clearCommand = UINT32_MAX;

    // Scan lines first .. end - 1 of one triangle, all in one block, with the
    // edges at the first of them.
    struct Piece {
        uint32_t triangle;
        int32_t first;
        int32_t end;
        TextureMapper::EdgeState edges;
    };

    // Empties the queue for a picture of this many scan lines. The storage
    // is kept, so a frame like the last one allocates nothing.
    void reset(int32_t height);
    bool empty() const { return !queued; }
    int32_t blockCount() const { return int32_t(commands.size()); }
    static int32_t blockOf(int32_t row) { return row / blockRows; }

    void addClear();
    // Returns the index the triangle's pieces refer to.
    uint32_t addTriangle(const TextureMapper::SpanSetup& setup);
    // A piece of the triangle added last.
    void addPiece(int32_t first, int32_t end, const TextureMapper::EdgeState& edges);

    const std::vector<uint32_t>& commandsOf(int32_t block) const { return commands[size_t(block)]; }
    const Piece& piece(uint32_t index) const { return pieces[index]; }
    const TextureMapper::SpanSetup& triangle(uint32_t index) const { return triangles[index]; }

private:
    std::vector<std::vector<uint32_t>> commands;
    std::vector<Piece> pieces;
    std::vector<TextureMapper::SpanSetup> triangles;
    bool queued = false;
};
