#include "world/Zone.h"

#include <cstdio>
#include <new>

#include "world/DataInputStream.h"
#include "world/Limits.h"

// Id, tile count, the tile records. Tiles of the discard material and records
// that are not quads take no list position. A short read prints "EOF" and
// keeps the tiles read so far; the tile being read is not kept.
void Zone::readFrom(DataInputStream& in)
{
    try {
        id = in.readInt();
        const int32_t count = in.readInt();
        if (count > maxRecordCount) {
            failPastRecordLimit(in, "zones section: zone " + std::to_string(id), count, Tile::minRecordBytes, "tiles",
                                "a zone");
        }
        for (int32_t i = 0; i < count; ++i) {
            const int64_t recordStart = in.position();
            auto tile = std::make_unique<Tile>();
            if (!tile->readFrom(in)) {
                std::fprintf(stderr, "zones: zone %d, tile record %d at byte %lld has %d corners, not 4: refused\n",
                             int(id), int(i), static_cast<long long>(recordStart), int(tile->vertexCount));
                continue;
            }
            if (tile->material == Tile::DiscardMaterial) {
                continue;
            }
            tiles.push_back(std::move(tile));
        }
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}
