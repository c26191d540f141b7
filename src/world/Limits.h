#pragma once

#include <cstdint>
#include <string>

#include "world/DataInputStream.h"

// The most records of one kind (tiles of a zone, frames of a material,
// textures, materials) a world file may declare in one count. No honest world
// comes near it; a larger count is corrupt, and reading it record by record
// would only loop through garbage or allocate for records that are not there.
constexpr int32_t maxRecordCount = 1 << 20;

// Ends a reader the way a read past the end of the file does: the rest of the
// file is consumed, so every later reader fails in step, and the StreamError
// reaches the reader's own catch, which prints "EOF".
[[noreturn]] inline void failAsEndOfFile(DataInputStream& in, const std::string& why)
{
    const std::string where = in.path() + ": " + why + " at byte " + std::to_string(in.position());
    in.skipBytes(in.remaining());
    throw StreamError(where);
}
