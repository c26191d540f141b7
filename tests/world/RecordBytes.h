#pragma once

// Builds world-file records byte by byte for the world tests: big-endian
// int32 and float64, raw bytes, and whole tile records, written to a
// temporary file that a DataInputStream can open.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TempFiles.h"
#include "worldfile/WorldWriter.h"

namespace recordbytes {

// x, y, z, u, v of one corner, as stored.
using Corner = std::array<double, 5>;

struct TileFields {
    int32_t type = 2;
    int32_t material = 0;
    int32_t zoneId = 1;
    int32_t targetZoneId = 0;
    int32_t scrollDirection = 0;
    int32_t animation = -1;
};

class RecordBytes {
public:
    // The encoding is the world writer's own.
    RecordBytes& i32(int32_t value)
    {
        io::ByteWriter writer;
        writer.writeInt(value);
        return raw(writer.bytes());
    }

    RecordBytes& f64(double value)
    {
        io::ByteWriter writer;
        writer.writeDouble(value);
        return raw(writer.bytes());
    }

    RecordBytes& raw(const std::vector<uint8_t>& run)
    {
        bytes.insert(bytes.end(), run.begin(), run.end());
        return *this;
    }

    RecordBytes& fill(size_t count, uint8_t value)
    {
        bytes.insert(bytes.end(), count, value);
        return *this;
    }

    // A tile record with the corner count the corners give.
    RecordBytes& tile(const TileFields& f, const std::vector<Corner>& corners)
    {
        i32(f.type).i32(f.material).i32(f.zoneId).i32(f.targetZoneId).i32(f.scrollDirection).i32(f.animation);
        i32(int32_t(corners.size()));
        for (const Corner& c : corners) {
            for (double value : c) {
                f64(value);
            }
        }
        return *this;
    }

    // A texture record: size, key, palette planes, pixels.
    RecordBytes& texture(int32_t width, int32_t height, int32_t key, const std::vector<uint8_t>& pixels)
    {
        i32(width).i32(height).i32(key).fill(768, 0);
        return raw(pixels);
    }

    size_t size() const { return bytes.size(); }

    // Writes the bytes to a temporary file named after the running test.
    std::string writeTemp(const char* suffix = "") const
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name() + suffix + ".bin";
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        const std::string path = testsupport::tempPath(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

    std::vector<uint8_t> bytes;
};

// The square (0,0,0) (10,0,0) (10,10,0) (0,10,0) with u, v across one texture.
inline std::vector<Corner> unitSquare()
{
    return {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {10, 10, 0, 1, -1}, {0, 10, 0, 0, -1}};
}

}  // namespace recordbytes
