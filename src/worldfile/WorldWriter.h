#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace io {

// Big-endian writer of the world file's primitives.
class ByteWriter {
public:
    void writeInt(int32_t value);
    void writeDouble(double value);
    void writeBytes(const uint8_t* data, size_t count);
    const std::vector<uint8_t>& bytes() const { return out; }
    std::vector<uint8_t> take() { return std::move(out); }

private:
    std::vector<uint8_t> out;
};

// The exact bytes the engine's loader reads for a description. Counts are
// taken from the vectors; a texture's or sprite's pixels are written as they
// stand (the caller keeps them at width * height (* 4)).
// sectionStarts, when given, receives the offset of the header and of each of
// the eight sections (nine entries).
std::vector<uint8_t> writeWorld(const WorldDescription& world, std::vector<size_t>* sectionStarts = nullptr);
void writeTexture(ByteWriter& out, const TextureRecord& texture);
// Writes the file, checked through its close (platform/OutputFile.h: a failed
// write leaves no partial file); throws std::runtime_error naming the path.
void writeWorldFile(const WorldDescription& world, const std::string& path);
void writeBytesFile(const std::vector<uint8_t>& bytes, const std::string& path);

}  // namespace io
