#include "effects/PartikelManager.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "world/DataInputStream.h"
#include "world/Limits.h"

namespace {

PartikelManager* single = nullptr;

// Sprites catch their own read errors, so a file cut among the sprites must
// still give one "EOF" per sprite the count promised: their count is bounded
// only by the record limit (each sprite refuses, before allocating, a size the
// file cannot hold). A system record has no catch of its own, so a system
// count the rest of the file cannot hold (36 bytes at least per record) ends
// the section at once with the same single "EOF".
constexpr int64_t spriteCountNeedsNoBytes = 0;
constexpr int64_t minSystemRecord = 36;
// The smallest sprite record: a width and a height of 0.
constexpr int64_t minSpriteRecord = 8;

// A count below 0, above the record limit or beyond what the rest of the file
// could hold (`bytesNeeded` a record) ends the section as a read past the end
// would, without looping through records that are not there. A count above
// the limit whose records of `minRecordBytes` the file could hold is the
// world's limit, and refused as such.
int32_t readCount(DataInputStream& in, int64_t bytesNeeded, int64_t minRecordBytes, const char* what,
                  const char* records)
{
    const int32_t count = in.readInt();
    if (count > maxRecordCount && in.canHold(int64_t(count) * minRecordBytes)) {
        failPastRecordLimit(in, "particles section: the world", count, minRecordBytes, records, "a world");
    }
    if (count < 0 || count > maxRecordCount || !in.canHold(int64_t(count) * bytesNeeded)) {
        failAsEndOfFile(in, std::string("section 7: ") + what + " count " + std::to_string(count));
    }
    return count;
}

void refuseParticles(DataInputStream& in, int32_t system, int64_t offset)
{
    in.refuse("particles section: system " + std::to_string(system) + " at byte " + std::to_string(offset) +
              " makes more than the " + std::to_string(maxParticles) + " particles a world may make in all");
}

}  // namespace

PartikelManager* PartikelManager::instance()
{
    if (!single) {
        single = new PartikelManager();
    }
    return single;
}

PartikelManager::~PartikelManager()
{
    sprites.clear();
    systems.clear();
    if (single == this) {
        single = nullptr;
    }
}

// Section 7: the sprites, then the particle systems, each system created as
// soon as it is read. Each sprite catches its own errors; any other error
// prints "EOF" and ends the section, keeping what was read.
void PartikelManager::readFrom(DataInputStream& in)
{
    try {
        const int32_t spriteTotal = readCount(in, spriteCountNeedsNoBytes, minSpriteRecord, "sprite", "sprites");
        for (int32_t i = 0; i < spriteTotal; ++i) {
            if (appendRecordsPastTheEnd(in, sprites, spriteTotal - i)) {
                break;
            }
            auto sprite = std::make_unique<Sprite>();
            sprite->readFrom(in);
            sprites.push_back(std::move(sprite));
        }
        const int32_t systemTotal = readCount(in, minSystemRecord, minSystemRecord, "particle system", "particle systems");
        int64_t particles = 0;
        for (int32_t i = 0; i < systemTotal; ++i) {
            const int64_t offset = in.position();
            auto system = std::make_unique<PartikelSystem>();
            system->readFrom(in);
            particles += PartikelSystem::particlesOfType(system->type);
            // Past the bound the world is refused: the rest is still read, so
            // the messages of a file cut short stay, but nothing is kept.
            if (particles > maxParticles) {
                refuseParticles(in, i, offset);
                continue;
            }
            system->create(sprites);
            systems.push_back(std::move(system));
        }
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}
