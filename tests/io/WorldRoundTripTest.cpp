/*
 * Sends worlds through the binary writer and reader, and through the JSON dump and build, and
 * compares the bytes that come out with those that went in. Bytes are compared instead of
 * descriptions because a NaN never equals itself and -0.0 equals 0.0. A layout error shared by
 * writer and reader would cancel out in such a round trip, so one test also plants bytes at
 * computed offsets. A table of damaged files, cut or patched at places worked out from the clean
 * world's layout, pins what the reader's errors say.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "IoTestWorld.h"
#include "worldfile/WorldReader.h"
#include "worldfile/WorldWriter.h"
#include "worldjson/WorldJson.h"

namespace {

// Doubles are compared by their 64 bits, since == would call 0.0 and -0.0 equal and a NaN
// different from itself. memcpy is the defined way to get at the bits; reading through a cast
// pointer would break the aliasing rule.
uint64_t bitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double fromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The clean world with everything a loadable file may also hold: values that
// JSON numbers cannot carry, a dropped tile, a tile of 3 corners, pictures
// without pixels, an animated material, many sprite indices, trailing bytes.
io::WorldDescription everythingWorld()
{
    io::WorldDescription w = iotest::cleanWorld();
    // The reference stays valid to the end because the tiles pushed below go into zones[1], not
    // into the vector it points into.
    io::TileRecord& floor = w.zones[0].tiles[iotest::Zone1Floor];
    floor.corners[0].u = -0.0;
    floor.corners[1].x = std::numeric_limits<double>::quiet_NaN();
    floor.corners[1].y = fromBits(0xFFF0000000000123ull);  // a NaN with sign and payload
    floor.corners[2].z = HUGE_VAL;
    floor.corners[3].y = -HUGE_VAL;
    floor.corners[3].v = 5e-324;  // the smallest subnormal
    w.camera.position = {1e300, 0.1, 1.0 / 3.0};
    // Both added tiles are copied after the corners were changed, so they carry the odd values as
    // well.
    io::TileRecord dropped = floor;
    dropped.material = 6666;
    io::TileRecord triangle = floor;
    triangle.corners.pop_back();
    w.zones[1].tiles.push_back(dropped);
    w.zones[1].tiles.push_back(triangle);
    io::TextureRecord empty;
    empty.width = 0;
    empty.height = 5;
    // The last of the 256 * 3 palette bytes, the blue of entry 255: a picture without pixels still
    // has to keep its palette.
    empty.palette[767] = 9;
    w.textures.push_back(empty);
    // Frame 2 is the empty texture pushed just above, as the clean world has two textures of its
    // own.
    w.materials.push_back({77, {0, 2, 0}});
    w.sprites.push_back({3, 0, {}});
    w.systems[0].sprites.assign(60, 0);
    w.trailingBytes = {1, 2, 3, 0xFF};
    return w;
}

TEST(WorldReader, ReadsBackWhatTheWriterWrote)
{
    const std::vector<uint8_t> bytes = io::writeWorld(everythingWorld());
    EXPECT_EQ(io::writeWorld(io::readWorld(bytes, "w.dat")), bytes);
}

TEST(WorldReader, InterleavesThePalettePlanes)
{
    // Texture record: width, height, key, then 256 reds, 256 greens, 256 blues.
    io::WorldDescription w = iotest::cleanWorld();
    std::vector<uint8_t> bytes = io::writeWorld(w);
    // That makes 24, so entry 10 has its red at byte 34, its green at 290 and its blue at 546. The
    // reader lays the three side by side, so they turn up at 3 * 10 = 30, 31 and 32.
    const size_t planes = 8 + 4 + 12;  // header, textureCount, width/height/key
    bytes[planes + 10] = 0xA1;         // red of entry 10
    bytes[planes + 256 + 10] = 0xB2;   // green of entry 10
    bytes[planes + 512 + 10] = 0xC3;   // blue of entry 10
    const io::WorldDescription read = io::readWorld(bytes, "w.dat");
    EXPECT_EQ(read.textures[0].palette[30], 0xA1);
    EXPECT_EQ(read.textures[0].palette[31], 0xB2);
    EXPECT_EQ(read.textures[0].palette[32], 0xC3);
}

// The bytes come from a function, so a damaged file is made when its test runs and not while the
// table is set up. The expected strings are pieces looked for in the message, not the whole of it.
struct ReadFailure {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    std::vector<std::string> expected;
};

std::vector<uint8_t> cleanBytes() { return io::writeWorld(iotest::cleanWorld()); }

// The size must not pass the clean file's length: resize would then append zeros instead of
// cutting.
std::vector<uint8_t> cutAt(size_t size)
{
    std::vector<uint8_t> b = cleanBytes();
    b.resize(size);
    return b;
}

// Offsets in cleanWorld's file: textures of 780 + 64*64 and 780 + 512*512
// bytes, materials of 12 bytes each, zone 1's header, then its floor (188).
constexpr size_t TexturesEnd = 8 + 4 + (780 + 64 * 64) + (780 + 512 * 512);
// A tile of 4 corners takes 188 bytes: 28 up to the end of vertexCount, which starts at byte 24,
// then 4 corners of 5 doubles, 160 bytes.
constexpr size_t Zone0Tile1 = TexturesEnd + 4 + 2 * 12 + 4 + 8 + 188;
// Zone 0's tiles 1 and 2, zone 1's header and its two tiles.
constexpr size_t CameraStart = Zone0Tile1 + 2 * 188 + 8 + 2 * 188;

// Cuts show in two ways. A count is held against the bytes left: 30 bytes into a tile, 28 are used
// and 2 remain of the 160 needed, and the error points at the count. A single value is reported at
// its own start: 10 bytes into the camera, the second coordinate begins at byte 8 and is
// incomplete.
const ReadFailure readFailures[] = {
    {"cut in header", [] { return cutAt(6); }, {"w.dat: header", "file ends in version", "at byte 4"}},
    {"wrong version",
     [] {
         auto b = cleanBytes();
         // The version fills bytes 4 to 7, high byte first, so byte 7 is its lowest.
         b[7] = 2;
         return b;
     },
     {"w.dat: header", "version 2 is not a world file", "at byte 0"}},
    {"negative texture count",
     [] {
         auto b = cleanBytes();
         std::memset(&b[8], 0xFF, 4);
         return b;
     },
     {"section 1 (textures and materials)", "textureCount -1 is negative", "at byte 8"}},
    {"texture count beyond the file",
     [] {
         auto b = cleanBytes();
         // The high byte of the count: 2 becomes 0x01000002 = 16777218.
         b[8] = 0x01;
         return b;
     },
     {"section 1", "textureCount 16777218 needs at least", "at byte 8"}},
    {"texture larger than the file",
     [] {
         auto b = cleanBytes();
         // Width 64 becomes 0x7F000040 = 2130706496. Times 64 rows this passes 32 bits, so the
         // size needed has to be worked out in a wider type.
         b[12] = 0x7F;  // width of texture 0
         return b;
     },
     {"section 1 (textures and materials), texture 0", "size 2130706496 x 64 needs", "at byte 12"}},
    {"cut in a tile",
     [] { return cutAt(Zone0Tile1 + 30); },
     {"section 2 (zones), zone 0, tile 1", "vertexCount 4 needs at least 160 bytes, 2 are left",
      "at byte " + std::to_string(Zone0Tile1 + 24)}},
    {"cut in the camera",
     [] { return cutAt(CameraStart + 10); },
     {"section 3 (camera)", "file ends in a coordinate", "at byte " + std::to_string(CameraStart + 8)}},
    {"negative vertex count",
     [] {
         auto b = cleanBytes();
         std::memset(&b[Zone0Tile1 + 24], 0xFF, 4);
         return b;
     },
     {"zone 0, tile 1", "vertexCount -1 is negative", "at byte " + std::to_string(Zone0Tile1 + 24)}},
    {"cut in the font", [] { return cutAt(cleanBytes().size() - 1); }, {"section 8 (font)", "file ends in the pixels", "w.dat"}},
};

class WorldReaderFailure : public ::testing::TestWithParam<ReadFailure> {};

TEST_P(WorldReaderFailure, NamesFileSectionRecordAndOffset)
{
    // FAIL returns from the test, so a file read without error ends there. An exception of another
    // type passes the catch and gtest reports it as a failure.
    try {
        io::readWorld(GetParam().bytes(), "w.dat");
        FAIL() << "read without error";
    } catch (const io::WorldReadError& e) {
        for (const std::string& part : GetParam().expected) {
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what() << "\n  lacks: " << part;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorldReaderFailure, ::testing::ValuesIn(readFailures), iotest::RowName());

TEST(WorldJson, BuildOfDumpGivesTheSameBytes)
{
    const iotest::TempFolder folder;
    const std::vector<uint8_t> bytes = io::writeWorld(everythingWorld());
    io::dumpWorld(io::readWorld(bytes, "w.dat"), folder.file("w.json"));
    EXPECT_TRUE(std::filesystem::exists(folder.file("w-texture-000.png")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("w-sprite-000.png")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("w-font.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("w-texture-002.png")));  // 0 x 5: no PNG
    // The build gets just the path of the description, so it has to find the pictures from there.
    // Texture 2 has no PNG, so its size and palette must come back without one.
    EXPECT_EQ(io::writeWorld(io::buildWorld(folder.file("w.json"))), bytes);
}

TEST(WorldJson, DoublesKeepTheirBitsThroughText)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal is already rounded
    // to 9007199254740992 before it is encoded.
    std::vector<double> values = {0.0, -0.0, 0.1, 1.0 / 3.0, 1e300, -1e-300, 5e-324, 2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(), HUGE_VAL, -HUGE_VAL,
                                  std::numeric_limits<double>::quiet_NaN(), fromBits(0x7FF0000000000001ull),
                                  fromBits(0xFFF8000000000000ull), 9007199254740993.0};
    std::mt19937_64 random(7);
    // Random bits reach the whole range of exponents, which random values from an interval would
    // not. About 1 pattern in 2048 is a NaN, some ten in this list. The fixed seed gives the same
    // list on each run.
    for (int i = 0; i < 20000; ++i) {
        values.push_back(fromBits(random()));
    }
    for (double value : values) {
        const std::string text = io::Json::array({io::encodeDouble(value)}).dump();
        double back = 0;
        ASSERT_TRUE(io::decodeDouble(io::Json::parse(text)[0], back)) << text;
        EXPECT_EQ(bitsOf(back), bitsOf(value)) << text;
    }
}

TEST(WorldJson, NonFiniteValuesAreNamedStrings)
{
    EXPECT_EQ(io::encodeDouble(HUGE_VAL), "inf");
    EXPECT_EQ(io::encodeDouble(-HUGE_VAL), "-inf");
    // The usual quiet NaN gets the short name. One with another sign or payload is spelled with
    // its 16 hex digits, or its bits would be lost.
    EXPECT_EQ(io::encodeDouble(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(io::encodeDouble(fromBits(0xFFF0000000000123ull)), "nan:0xfff0000000000123");
    double out;
    EXPECT_FALSE(io::decodeDouble("nan:0x0000000000000001", out));  // names a subnormal, not a NaN
    EXPECT_FALSE(io::decodeDouble("infinity", out));
    EXPECT_TRUE(io::decodeDouble(3, out));
    EXPECT_EQ(out, 3.0);
}

}  // namespace
