/*
 * Builds reader input in memory and saves it on request. The appending methods add to one byte
 * vector and return the object, so a chain of calls lists the fields in file order. write saves
 * whatever has gathered so far and hands back the path to open.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TempFiles.h"
#include "worldfile/WorldWriter.h"

// Big-endian record bytes for the effects readers, written to a file of the
// test's own name in the temporary folder.
class ByteFile {
public:
    // The encoding is the world writer's own.
    ByteFile& int32(int32_t value)
    {
        io::ByteWriter writer;
        writer.writeInt(value);
        return append(writer);
    }

    ByteFile& float64(double value)
    {
        io::ByteWriter writer;
        writer.writeDouble(value);
        return append(writer);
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
        // Parameterised tests carry slashes in their names, which would read as folders in the
        // path: suite Counts/PartikelManagerBadCount becomes Counts_PartikelManagerBadCount.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        const std::string path = testsupport::tempPath("effects-" + name + ".bin");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    }

    std::vector<uint8_t> bytes;

private:
    ByteFile& append(const io::ByteWriter& writer)
    {
        bytes.insert(bytes.end(), writer.bytes().begin(), writer.bytes().end());
        return *this;
    }
};
