#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "world/DataInputStream.h"

// The most records of one kind (tiles of a zone, frames of a material,
// textures, materials) a world file may declare in one count. No honest world
// comes near it; a larger count is corrupt, and reading it record by record
// would only loop through garbage or allocate for records that are not there.
constexpr int32_t maxRecordCount = 1 << 20;

// The most particles the systems of a world may make together. Each is
// updated, moved and drawn every frame its zone is seen, and one close to the
// eye covers the whole frame: 256 full-frame sprites blend in about 0.3 s on
// one thread, and the demo world makes 37.
constexpr int64_t maxParticles = 256;

// The largest texture a tile may show, each way. Tile textures are 32 to 512
// texels wide, the light-sample grid covers 512, and each visible tile keeps
// a true-colour copy of its texture: 1000 of them stay within 1 GiB.
constexpr int32_t maxTileTextureSize = 512;

// The most light evaluations the bake may make: the lights of each zone times
// the light samples of its tiles (up to 33 x 33 each), summed over the world.
// It bounds the bake's time before it starts (2^30 take 3 to 5 s on one
// thread); the demo needs 58,716, the generated grid of 100 x 100 rooms
// 1.5 million.
constexpr int64_t maxLightEvaluations = int64_t(1) << 30;

// The largest magnitude of any position, direction, texture coordinate,
// weight, origin, step, range or eye height a world may hold. The engine
// truncates floats to integers in many places (texels, scan lines, samples,
// brightness); a value that is not finite, or so large that sums of a few of
// them leave the integer range, would make those conversions undefined. The
// largest honest worlds span a few thousand units, so a million is far beyond
// any of them and still leaves every product the frame forms finite.
constexpr double maxWorldMagnitude = 1e6;

inline bool isWorldValue(double value) { return value >= -maxWorldMagnitude && value <= maxWorldMagnitude; }

// One line for the refusal: what the value belongs to, where it lies, what it is.
inline void refuseValue(DataInputStream& in, int64_t offset, const std::string& what, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    in.refuse(what + " at byte " + std::to_string(offset) + " is " + text +
              ", not a finite number within +-1e6");
}

// A float64 of the file narrowed to single precision, stored as it is read.
// A value outside the bound makes the loader refuse the world once every
// section is read, so nothing derived from it is ever drawn; the readers that
// only keep it need not know. describe() names the section, the record and
// the field for the refusal line (called only then: honest files build no
// strings).
template <class Describe>
float readWorldDouble(DataInputStream& in, Describe describe)
{
    const int64_t offset = in.position();
    const double value = in.readDouble();
    if (!isWorldValue(value)) {
        refuseValue(in, offset, describe(), value);
    }
    return float(value);
}

// The same bound for the int32 fields that become coordinates (steps,
// ranges, the eye height).
template <class Describe>
int32_t readWorldInt(DataInputStream& in, Describe describe)
{
    const int64_t offset = in.position();
    const int32_t value = in.readInt();
    if (!isWorldValue(double(value))) {
        refuseValue(in, offset, describe(), double(value));
    }
    return value;
}

// Ends a reader the way a read past the end of the file does: the rest of the
// file is consumed, so every later reader fails in step, and the StreamError
// reaches the reader's own catch, which prints "EOF".
[[noreturn]] inline void failAsEndOfFile(DataInputStream& in, const std::string& why)
{
    const std::string at = why + " at byte " + std::to_string(in.position());
    const std::string where = in.path() + ": " + at;
    // A record larger than what is left, or a count no honest world has:
    // the file was cut there, or the value is corrupt.
    in.noteCutShort(", or corrupt: " + at);
    in.skipBytes(in.remaining());
    throw StreamError(where);
}

// Ends a reader at a count past maxRecordCount, read just before. When the
// rest of the file could hold that many records of at least `recordBytes`
// each, the file is neither cut nor corrupt: the world is past the limit,
// and is refused naming it ("zone 1 has 8404992 tiles, more than the 1048576
// a zone may have"). Either way the reader ends as at the end of the file,
// so that the engine's own output stays the same.
[[noreturn]] inline void failPastRecordLimit(DataInputStream& in, const std::string& what, int32_t count,
                                             int64_t recordBytes, const std::string& records, const std::string& owner)
{
    if (in.canHold(int64_t(count) * recordBytes)) {
        in.refuse(what + " has " + std::to_string(count) + " " + records + " (count at byte " +
                  std::to_string(in.position() - 4) + "), more than the " + std::to_string(maxRecordCount) + " " +
                  owner + " may have");
    }
    failAsEndOfFile(in, what + " with " + std::to_string(count) + " " + records);
}

// Ends a loop over records that catch their own errors once the file has
// nothing left: every further record would fail its first read, print "EOF"
// and be appended empty. They get exactly that, without a read, a throw or a
// system call each, so a count near the limit in a file cut short costs a
// moment and one empty record apiece instead of a million exceptions.
// Returns whether the loop is done.
template <class Record>
bool appendRecordsPastTheEnd(DataInputStream& in, std::vector<std::unique_ptr<Record>>& list, int64_t left)
{
    if (in.remaining() > 0) {
        return false;
    }
    in.noteCutShort();
    for (int64_t i = 0; i < left; ++i) {
        list.push_back(std::make_unique<Record>());
        std::fputs("EOF", stdout);
    }
    return true;
}
