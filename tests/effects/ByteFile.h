#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Big-endian record bytes for the effects readers, written to a file of the
// test's own name in the temporary folder.
class ByteFile {
public:
    ByteFile& int32(int32_t value)
    {
        const uint32_t u = uint32_t(value);
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(uint8_t(u >> shift));
        }
        return *this;
    }

    ByteFile& float64(double value)
    {
        uint64_t u = 0;
        std::memcpy(&u, &value, sizeof u);
        for (int shift = 56; shift >= 0; shift -= 8) {
            bytes.push_back(uint8_t(u >> shift));
        }
        return *this;
    }

    ByteFile& fill(size_t count, uint8_t value)
    {
        bytes.insert(bytes.end(), count, value);
        return *this;
    }

    std::string write() const
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        const std::string path = testing::TempDir() + "effects-" + name + ".bin";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    std::vector<uint8_t> bytes;
};
