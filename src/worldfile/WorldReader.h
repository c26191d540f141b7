#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace io {

// A world file that cannot be read into a description. The message names the
// file, the section, the record and the byte offset.
class WorldReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a world file's bytes into a description, field for field, so that
// writeWorld gives the same bytes back. Bytes after the font are kept in
// trailingBytes. Refused: a file cut short, a negative count or size, a count
// that the rest of the file cannot hold. name is used in messages only.
WorldDescription readWorld(const std::vector<uint8_t>& bytes, const std::string& name);
WorldDescription readWorldFile(const std::string& path);

// The whole file; throws WorldReadError naming the path when it cannot be read.
std::vector<uint8_t> readBytesFile(const std::string& path);

}  // namespace io
