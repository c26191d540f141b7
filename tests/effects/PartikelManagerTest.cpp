#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ByteFile.h"
#include "effects/PartikelManager.h"
#include "effects/Random.h"
#include "world/DataInputStream.h"

namespace {

class PartikelManagerRead : public testing::Test {
protected:
    void SetUp() override
    {
        Random::instance()->reset();
        manager = PartikelManager::instance();
    }
    void TearDown() override { delete manager; }

    // Reads the section from file and returns what it printed.
    std::string read(const ByteFile& file)
    {
        const std::string path = file.write();
        DataInputStream in(path.c_str());
        testing::internal::CaptureStdout();
        manager->readFrom(in);
        const std::string printed = testing::internal::GetCapturedStdout();
        remainingAfter = in.remaining();
        return printed;
    }

    static void sprite(ByteFile& file, int32_t width, int32_t height)
    {
        file.int32(width).int32(height).fill(size_t(width * height * 4), 0xFF);
    }

    static void system(ByteFile& file, int32_t zone, int32_t type, std::initializer_list<int32_t> indices)
    {
        file.int32(zone).int32(type).float64(0).float64(0).float64(0).int32(int32_t(indices.size()));
        for (int32_t i : indices) {
            file.int32(i);
        }
    }

    PartikelManager* manager = nullptr;
    int64_t remainingAfter = -1;
};

TEST_F(PartikelManagerRead, ReadsSpritesThenSystemsAndCreatesThem)
{
    ByteFile file;
    file.int32(2);
    sprite(file, 1, 1);
    sprite(file, 2, 3);
    file.int32(2);
    system(file, 5, 5, {1, 0});
    system(file, 6, 0, {});
    file.int32(1234);  // the font section would follow
    EXPECT_EQ(read(file), "");
    EXPECT_EQ(remainingAfter, 4);
    ASSERT_EQ(manager->sprites.size(), 2u);
    EXPECT_TRUE(manager->sprites[1]->complete);
    ASSERT_EQ(manager->systems.size(), 2u);
    const PartikelSystem& fountain = *manager->systems[0];
    EXPECT_EQ(fountain.zoneId, 5);
    ASSERT_EQ(fountain.particles.size(), 3u);
    EXPECT_EQ(fountain.particles[2]->frames[0], manager->sprites[1].get());
    EXPECT_EQ(fountain.particles[2]->width, 1.0f);
    EXPECT_TRUE(manager->systems[1]->particles.empty());
}

// The file ends inside the second sprite: "EOF" for it and for the third,
// then one for the section when the system count cannot be read.
TEST_F(PartikelManagerRead, CutAmongTheSpritesPrintsEofPerSpriteThenForTheSection)
{
    ByteFile file;
    file.int32(3);
    sprite(file, 1, 1);
    file.int32(2).int32(2).fill(6, 0);
    EXPECT_EQ(read(file), "EOFEOFEOF");
    EXPECT_EQ(remainingAfter, 0);
    ASSERT_EQ(manager->sprites.size(), 3u);
    EXPECT_TRUE(manager->sprites[0]->complete);
    EXPECT_FALSE(manager->sprites[1]->complete);
    EXPECT_FALSE(manager->sprites[2]->complete);
    EXPECT_TRUE(manager->systems.empty());
}

TEST_F(PartikelManagerRead, CutInASystemRecordKeepsTheSystemsBeforeIt)
{
    ByteFile file;
    file.int32(0).int32(2);
    system(file, 1, 7, {0, 0, 0, 0, 0});
    // The file ends inside the second record's origin.
    file.int32(2).int32(3).float64(1.0).fill(4, 0);
    EXPECT_EQ(read(file), "EOF");
    EXPECT_EQ(remainingAfter, 0);
    ASSERT_EQ(manager->systems.size(), 1u);
    EXPECT_EQ(manager->systems[0]->type, 7);
}

struct BadCount {
    const char* name;
    int32_t sprites;
    int32_t systems;  // used only when the sprite count is 0
};

void PrintTo(const BadCount& c, std::ostream* out) { *out << c.name; }

class PartikelManagerBadCount : public PartikelManagerRead, public testing::WithParamInterface<BadCount> {};

// A negative count, one above the record limit, or a system count the rest
// of the file cannot hold at 36 bytes a record ends the section with one
// "EOF" and without a record read.
TEST_P(PartikelManagerBadCount, EndsTheSectionWithOneEofWithoutLooping)
{
    const BadCount& c = GetParam();
    ByteFile file;
    file.int32(c.sprites);
    if (c.sprites == 0) {
        file.int32(c.systems);
    }
    file.fill(64, 0);
    EXPECT_EQ(read(file), "EOF");
    EXPECT_EQ(remainingAfter, 0);
    EXPECT_TRUE(manager->sprites.empty());
    EXPECT_TRUE(manager->systems.empty());
}

// Sprites catch their own errors: a file cut among them gives one "EOF" per
// sprite the count promised, then the section's and nothing more.
TEST_F(PartikelManagerRead, SpriteCountBeyondTheFileGivesOneEofPerSprite)
{
    ByteFile file;
    file.int32(9);
    file.fill(4, 0);  // the first sprite's width, then the end
    EXPECT_EQ(read(file), "EOFEOFEOFEOFEOFEOFEOFEOFEOF" "EOF");
    EXPECT_EQ(manager->sprites.size(), 9u);
    EXPECT_TRUE(manager->systems.empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, PartikelManagerBadCount,
                         testing::Values(BadCount{"NegativeSprites", -1, 0},
                                         BadCount{"SpritesAboveTheLimit", (1 << 20) + 1, 0},
                                         BadCount{"NegativeSystems", 0, -5}, BadCount{"TwoSystemsIn64Bytes", 0, 2},
                                         BadCount{"SystemsAboveTheLimit", 0, 2147483647}),
                         [](const testing::TestParamInfo<BadCount>& info) { return info.param.name; });

TEST_F(PartikelManagerRead, CountThatFitsExactlyIsRead)
{
    ByteFile file;
    file.int32(8);
    for (int i = 0; i < 8; ++i) {
        sprite(file, 0, 0);
    }
    file.int32(0);
    EXPECT_EQ(read(file), "");
    EXPECT_EQ(manager->sprites.size(), 8u);
}

}  // namespace
