/*
 * Checks DataInputStream against small files whose bytes are spelled out in the tests: big-endian
 * ints and doubles, raw byte copies, and the exceptions thrown on short, closed or missing files.
 * writeFile puts the bytes on disk and the stream then opens that path, so position() and
 * remaining() can be compared with a known length.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "world/DataInputStream.h"
#include "support/TempFiles.h"

namespace {

// The file name comes from the running test alone, so a second call within one test would
// overwrite the first file.
std::string writeFile(const std::vector<uint8_t>& bytes)
{
    const std::string path = testsupport::tempPath(std::string("stream-") +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(DataInputStream, ReadsBigEndianIntegers)
{
    // The first four bytes are 11 * 65536 + 4 * 256 + 43 = 721963; read in the opposite order they
    // would give another number.
    const std::string path = writeFile({0x00, 0x0B, 0x04, 0x2B, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00});
    DataInputStream in(path.c_str());
    EXPECT_EQ(in.readInt(), 721963);
    EXPECT_EQ(in.readInt(), -1);
    EXPECT_EQ(in.readInt(), -2147483647 - 1);
    EXPECT_EQ(in.remaining(), 0);
}

TEST(DataInputStream, ReadsBigEndianDoubles)
{
    const std::string path = writeFile({0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0xC0, 0x70, 0, 0, 0, 0, 0, 0});
    DataInputStream in(path.c_str());
    EXPECT_EQ(in.readDouble(), 1.0);
    EXPECT_EQ(in.readDouble(), -256.0);
}

TEST(DataInputStream, SixByteFileThrowsOnSecondIntAndStaysAtItsEnd)
{
    const std::string path = writeFile({0, 0, 0, 7, 1, 2});
    DataInputStream in(path.c_str());
    EXPECT_EQ(in.readInt(), 7);
    EXPECT_EQ(in.remaining(), 2);
    // The failed read uses up the two bytes left over, so a later read fails too instead of
    // starting in the middle of a value.
    EXPECT_THROW(in.readInt(), std::exception);
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_THROW(in.readInt(), std::exception);
}

TEST(DataInputStream, ReadBytesCopiesAndZeroCountReadsNothing)
{
    const std::string path = writeFile({9, 8, 7});
    DataInputStream in(path.c_str());
    uint8_t buffer[3] = {0, 0, 0};
    EXPECT_EQ(in.readBytes(0, buffer), 0);
    EXPECT_EQ(in.position(), 0);
    EXPECT_EQ(in.readBytes(2, buffer), 2);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[1], 8);
    // Two of three bytes are consumed, so one is left: canHold accepts 1 and refuses 2, and a
    // negative count is refused too.
    EXPECT_TRUE(in.canHold(1));
    EXPECT_FALSE(in.canHold(2));
    EXPECT_FALSE(in.canHold(-1));
    EXPECT_THROW(in.readBytes(2, buffer), std::exception);
}

TEST(DataInputStream, MissingFileThrowsWithItsName)
{
    try {
        DataInputStream in("/nonexistent/corvane/world.dat");
        FAIL() << "opened a missing file";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/corvane/world.dat"), std::string::npos);
    }
}

TEST(DataInputStream, CloseIsIdempotent)
{
    const std::string path = writeFile({0, 0, 0, 1});
    DataInputStream in(path.c_str());
    in.close();
    in.close();
    EXPECT_THROW(in.readInt(), std::exception);
}

}  // namespace
