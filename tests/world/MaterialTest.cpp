/*
 * Checks how a material picks its frame over time, how material and texture records are read, and
 * how MaterialManager turns a material index into a drawable texture or null. Time comes from a
 * virtual clock, so frames change only as the tests advance it. The reading tests build bytes with
 * RecordBytes, open them through DataInputStream and capture stdout, because a failed read reports
 * itself by printing EOF. The manager is a shared instance, which the fixture empties before and
 * after each of its tests.
 */
#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "platform/Clock.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"
#include "world/MaterialManager.h"

using recordbytes::RecordBytes;

namespace {

Material materialWithFrames(std::vector<int32_t> frames)
{
    Material m;
    m.frames = std::move(frames);
    return m;
}

TEST(Material, FramesAdvanceAfterMoreThan100Milliseconds)
{
    platform::ScopedVirtualClock clock;
    Material m = materialWithFrames({7, 3});
    // lastTick starts at 0, so the first call already advances to frame 1.
    EXPECT_EQ(m.currentFrame(), 3);
    clock->advance(50);
    EXPECT_EQ(m.currentFrame(), 3);
    clock->advance(50);  // exactly 100 ms: not yet
    EXPECT_EQ(m.currentFrame(), 3);
    clock->advance(1);
    // At 101 ms the index steps past the last frame and wraps to frame 0, value 7. The second ask
    // at the same tick must not step again, because the first one restarted the interval.
    EXPECT_EQ(m.currentFrame(), 7);
    EXPECT_EQ(m.currentFrame(), 7);
}

TEST(Material, SingleFrameIsAlwaysShown)
{
    platform::ScopedVirtualClock clock;
    Material m = materialWithFrames({5});
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.currentFrame(), 5);
        // 150 ms is past the 100 ms limit, so each later ask is due for a step, and with one frame
        // that step has to land on the same frame.
        clock->advance(150);
    }
}

TEST(Material, NoFramesGivesMinusOne)
{
    platform::ScopedVirtualClock clock;
    Material m;
    EXPECT_EQ(m.currentFrame(), -1);
}

// Id, count and three frames are five ints of 4 bytes each, 20 in all. The trailing 99 belongs to
// whatever follows and must stay unread.
TEST(Material, RecordOfThreeFramesTakesTwentyBytes)
{
    RecordBytes record;
    record.i32(31).i32(3).i32(4).i32(5).i32(6).i32(99);
    DataInputStream in(record.writeTemp().c_str());
    Material m;
    m.readFrom(in);
    EXPECT_EQ(m.id, 31);
    EXPECT_EQ(m.frames, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(in.position(), 20);
}

TEST(Material, CorruptFrameCountEndsTheReadWithoutLooping)
{
    RecordBytes record;
    // The count is one above the accepted limit. Bytes follow it, so remaining() being 0
    // afterwards shows that the reader moved the stream to its end, not that the file had run out.
    record.i32(31).i32(maxRecordCount + 1);
    for (int i = 0; i < 25; ++i) {
        record.i32(i);
    }
    DataInputStream in(record.writeTemp().c_str());
    Material m;
    testing::internal::CaptureStdout();
    m.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
    EXPECT_TRUE(m.frames.empty());
    EXPECT_EQ(in.remaining(), 0);
}

TEST(Material, RecordCutShortKeepsTheFramesRead)
{
    RecordBytes record;
    // The count promises three frames but just one is there. The frame already read stays in the
    // list, and the reader prints EOF for the missing one.
    record.i32(31).i32(3).i32(4);
    DataInputStream in(record.writeTemp().c_str());
    Material m;
    testing::internal::CaptureStdout();
    m.readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
    EXPECT_EQ(m.frames, (std::vector<int32_t>{4}));
}

// The manager outlives a single test, so leftovers from one would shift the texture and material
// indices of the next. Clearing on both sides keeps index 0 meaning the first item a test adds.
class MaterialManagerTest : public testing::Test {
protected:
    void SetUp() override { manager->clear(); }
    void TearDown() override { manager->clear(); }

    // The returned reference stays valid while more textures are added, because the manager's list
    // holds unique_ptrs and only the pointers move when it grows. It ends with manager->clear().
    Texture& addTexture(int32_t width, int32_t height, bool complete)
    {
        auto texture = std::make_unique<Texture>();
        texture->allocate(width, height, Image::Palettised);
        texture->complete = complete;
        manager->textures.push_back(std::move(texture));
        return *manager->textures.back();
    }

    void addMaterial(std::vector<int32_t> frames)
    {
        manager->materials.push_back(std::make_unique<Material>(materialWithFrames(std::move(frames))));
    }

    platform::ScopedVirtualClock clock;
    MaterialManager* manager = MaterialManager::instance();
};

TEST_F(MaterialManagerTest, TextureForGivesNullWhenThereIsNothingToDraw)
{
    Texture& drawable = addTexture(4, 4, true);
    addTexture(4, 4, false);  // 1: never completely read
    Texture& sizeOnly = addTexture(4, 4, true);
    sizeOnly.pixels.clear();  // 2: a size its storage does not back
    addMaterial({0});         // 0
    addMaterial({});          // 1: no frames
    addMaterial({3});         // 2: frame past the texture list
    addMaterial({-1});        // 3: negative frame
    addMaterial({1});         // 4: incomplete texture
    addMaterial({2});         // 5: texture without its pixels

    // Rows 0 to 5 are the materials added above; 6 is one past the list and -1 lies before it, so
    // both bounds of the material index are covered as well as those of the frame.
    const std::pair<int32_t, Texture*> table[] = {{0, &drawable}, {1, nullptr}, {2, nullptr}, {3, nullptr},
                                                  {4, nullptr},   {5, nullptr}, {6, nullptr}, {-1, nullptr}};
    for (const auto& [material, expected] : table) {
        EXPECT_EQ(manager->textureFor(material), expected) << "material " << material;
    }
}

// Every material of the table above shows one texture whatever the time:
// steadyTexture gives what textureFor gives.
TEST_F(MaterialManagerTest, SteadyTextureOfAFixedMaterialIsWhatTextureForGives)
{
    addTexture(4, 4, true);
    addTexture(4, 4, false);
    addTexture(4, 4, true).pixels.clear();
    for (const std::vector<int32_t>& frames : std::vector<std::vector<int32_t>>{{0}, {}, {3}, {-1}, {1}, {2}}) {
        addMaterial(frames);
    }
    for (int32_t material = -1; material <= 6; ++material) {
        // The pointer starts at a real texture, so the null expected for the undrawable materials
        // has to be written by steadyTexture. A function that returned true and left its argument
        // alone would fail here.
        Texture* texture = &*manager->textures[0];
        ASSERT_TRUE(manager->steadyTexture(material, texture)) << "material " << material;
        EXPECT_EQ(texture, manager->textureFor(material)) << "material " << material;
    }
}

// An animated material's frame is only ever asked for through textureFor,
// which moves it on: steadyTexture refuses it and leaves it where it was.
TEST_F(MaterialManagerTest, SteadyTextureRefusesAnAnimatedMaterialWithoutMovingIt)
{
    Texture& first = addTexture(4, 4, true);
    addTexture(8, 8, true);
    addMaterial({1, 0});
    Texture* texture = nullptr;
    clock->advance(101);
    EXPECT_FALSE(manager->steadyTexture(0, texture));
    // Had it moved on at 101 ms, the ask at 211 would move it again.
    clock->advance(50);
    // Asks come at 151 and 211 ms. If the refusal left the material alone, the first ask steps to
    // index 1, texture 0, and the second comes 60 ms later and stays there. If the refusal had
    // stepped it at 101 ms, the first ask would still show texture 0, but the second would be 110
    // ms after that step and show texture 1. So the later check is the one that tells the two
    // apart.
    EXPECT_EQ(manager->textureFor(0), &first);
    clock->advance(60);
    EXPECT_EQ(manager->textureFor(0), &first);
}

TEST_F(MaterialManagerTest, TextureForFollowsTheCurrentFrame)
{
    Texture& first = addTexture(4, 4, true);
    Texture& second = addTexture(8, 8, true);
    addMaterial({0, 1});
    // The first ask already steps from index 0 to index 1, hence the second texture; 101 ms later
    // the index wraps back to the first.
    EXPECT_EQ(manager->textureFor(0), &second);
    clock->advance(101);
    EXPECT_EQ(manager->textureFor(0), &first);
}

TEST_F(MaterialManagerTest, SectionAppendsEveryRecordInFileOrder)
{
    RecordBytes section;
    section.i32(2).texture(4, 2, -1, std::vector<uint8_t>(8, 1)).texture(2, 2, 5, {1, 2, 3, 4});
    // Two materials: id 10 with the single frame 1, then id 11 with frames 0 and 1. The closing
    // 123 can be read back only if both lists consumed exactly their own bytes.
    section.i32(2).i32(10).i32(1).i32(1).i32(11).i32(2).i32(0).i32(1).i32(123);
    DataInputStream in(section.writeTemp().c_str());
    testing::internal::CaptureStdout();
    manager->readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(manager->textures.size(), 2u);
    ASSERT_EQ(manager->materials.size(), 2u);
    EXPECT_EQ(manager->textures[1]->transparentKey, 5);
    EXPECT_EQ(manager->materials[0]->id, 10);
    EXPECT_EQ(manager->materials[1]->frames, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(in.readInt(), 123);
}

TEST_F(MaterialManagerTest, TextureCutShortIsKeptButNeverDrawn)
{
    RecordBytes section;
    // The second texture stops after its width and height. It still takes its place in the list,
    // so texture indices keep matching the file, but it is not marked complete and material frame
    // 1 resolves to null.
    section.i32(2).texture(4, 2, -1, std::vector<uint8_t>(8, 1)).i32(4).i32(2);
    DataInputStream in(section.writeTemp().c_str());
    testing::internal::CaptureStdout();
    manager->readFrom(in);
    // The cut texture, then the material count that cannot be read.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOFEOF");
    ASSERT_EQ(manager->textures.size(), 2u);
    addMaterial({1});
    EXPECT_EQ(manager->textureFor(0), nullptr);
}

TEST_F(MaterialManagerTest, CorruptCountsEndTheSectionWithOneEof)
{
    for (bool corruptTextures : {true, false}) {
        manager->clear();
        RecordBytes section;
        if (corruptTextures) {
            section.i32(maxRecordCount + 1);
        } else {
            // No textures, then a material count of the largest int32, so the refusal happens in
            // the second list.
            section.i32(0).i32(0x7fffffff);
        }
        section.fill(64, 0);
        // The suffix gives each pass of the loop its own file, as the name is otherwise built from
        // the test alone.
        DataInputStream in(section.writeTemp(corruptTextures ? "-textures" : "-materials").c_str());
        testing::internal::CaptureStdout();
        manager->readFrom(in);
        // One EOF, unlike the two of a cut texture: a refused texture count ends the section
        // there, and the material count is not tried.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
        EXPECT_TRUE(manager->textures.empty());
        EXPECT_TRUE(manager->materials.empty());
        EXPECT_EQ(in.remaining(), 0);
    }
}

}  // namespace
