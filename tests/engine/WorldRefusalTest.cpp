#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace {

enum Section { Header, Materials, Zones, Camera, Lights, Sky, Animations, Particles, Font };

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One value of the every-section world replaced. offset is where the value
// lies in its section, counted from the record layout:
//   zones:      count 4, zone id 4, tile count 4, tile header 28, corners of
//               40 (x 0, y 8, z 16, u 24, v 32)
//   camera:     zone 4, eye height 4, position 3 x 8, direction 3 x 8
//   lights:     count 4, zone id 4, three weights of 8, light count 4,
//               lights of 24
//   animations: count 4, records of 32 (id, link, step x y z, range, ...)
//   particles:  count 4, sprites of 8 + 64 and 8 + 24, count 4, systems
//               (zone 4, type 4, origin 3 x 8, count 4, 2 indices)
struct BadValue {
    const char* name;
    std::function<void(io::WorldDescription&)> change;
    Section section;
    size_t offset;
    const char* field;
};

void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }

struct Outcome {
    bool loaded = false;
    std::string stdoutText;
    std::string stderrText;
};

Outcome load(const io::WorldDescription& world)
{
    const std::string path = testworld::writeTemp(world, "refusal.dat");
    testing::internal::CaptureStderr();
    const testworld::LoadOutcome outcome = testworld::loadCapturingStdout(path);
    return {outcome.loaded, outcome.stdoutText, testing::internal::GetCapturedStderr()};
}

class WorldRefusal : public ::testing::TestWithParam<BadValue> {};

TEST_P(WorldRefusal, RefusesTheWorldNamingSectionFieldAndByte)
{
    const BadValue& c = GetParam();
    io::WorldDescription world = testworld::everySection();
    std::vector<size_t> starts;
    io::writeWorld(world, &starts);
    c.change(world);

    const Outcome outcome = load(world);
    EXPECT_FALSE(outcome.loaded);
    // Nothing of the engine's own: the refusal is ours and goes to stderr.
    EXPECT_EQ(outcome.stdoutText, "");
    const std::string where = "at byte " + std::to_string(starts[size_t(c.section)] + c.offset) + " ";
    EXPECT_NE(outcome.stderrText.find("world refused"), std::string::npos) << outcome.stderrText;
    EXPECT_NE(outcome.stderrText.find(c.field), std::string::npos) << outcome.stderrText;
    EXPECT_NE(outcome.stderrText.find(where), std::string::npos) << where << " in " << outcome.stderrText;
}

INSTANTIATE_TEST_SUITE_P(
    Values, WorldRefusal,
    testing::Values(
        BadValue{"NanCornerX", [](auto& w) { w.zones[0].tiles[0].corners[1].x = nan; }, Zones, 4 + 8 + 28 + 40,
                 "zones section: tile of zone 1, corner 1 x"},
        BadValue{"HugeTexelU", [](auto& w) { w.zones[0].tiles[0].corners[2].u = 1e300; }, Zones,
                 4 + 8 + 28 + 2 * 40 + 24, "corner 2 u"},
        BadValue{"JustBeyondTheBoundCornerZ", [](auto& w) { w.zones[1].tiles[1].corners[3].z = 1000000.125; },
                 Zones, 4 + (8 + 2 * 188) + 8 + 188 + 28 + 3 * 40 + 16, "tile of zone 2, corner 3 z"},
        BadValue{"InfiniteCameraPosition", [](auto& w) { w.camera.position[1] = inf; }, Camera, 16,
                 "camera section: position y"},
        BadValue{"NanCameraDirection", [](auto& w) { w.camera.direction[2] = nan; }, Camera, 48,
                 "camera section: direction z"},
        BadValue{"HugeEyeHeight", [](auto& w) { w.camera.eyeHeight = 2147483647; }, Camera, 4,
                 "camera section: eye height"},
        BadValue{"NanLightWeight", [](auto& w) { w.lightZones[0].directionalWeight = nan; }, Lights, 16,
                 "lights section: record 0 weight"},
        BadValue{"FarLight", [](auto& w) { w.lightZones[0].lights[1][1] = -2e6; }, Lights, 36 + 24 + 8,
                 "lights section: record 0 light position"},
        BadValue{"HugeAnimationStep", [](auto& w) { w.animations[1].stepX = -2147483647 - 1; }, Animations,
                 4 + 32 + 8, "animations section: animation 8 step x"},
        BadValue{"HugeAnimationRange", [](auto& w) { w.animations[0].range = 1000001; }, Animations, 4 + 20,
                 "animation 7 range"},
        BadValue{"InfiniteParticleOrigin", [](auto& w) { w.systems[1].origin[0] = -inf; }, Particles,
                 4 + 72 + 32 + 4 + 44 + 8, "particles section: system of zone 2, origin x"}),
    [](const testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

// The bound itself is allowed everywhere: an honest world may reach it.
TEST(WorldRefusal, ValuesOnTheBoundLoad)
{
    io::WorldDescription world = testworld::everySection();
    world.zones[0].tiles[0].corners[0].x = -1e6;
    world.zones[0].tiles[0].corners[0].v = 1e6;
    world.camera.position = {1e6, -1e6, 0};
    world.camera.eyeHeight = -1000000;
    world.lightZones[0].pointWeight = 1e6;
    world.animations[0].range = 1000000;
    world.systems[0].origin = {0, 0, -1e6};
    const Outcome outcome = load(world);
    EXPECT_TRUE(outcome.loaded) << outcome.stderrText;
    EXPECT_EQ(outcome.stderrText.find("refused"), std::string::npos) << outcome.stderrText;
}

// A refused world that is also cut short keeps the messages of the cut: the
// refusal is decided only after every section has been read.
TEST(WorldRefusal, CutShortRefusedWorldPrintsTheMessagesOfTheCut)
{
    io::WorldDescription world = testworld::everySection();
    world.camera.position[0] = nan;
    std::vector<size_t> starts;
    std::vector<uint8_t> bytes = io::writeWorld(world, &starts);
    bytes.resize(starts[Font] + 4);
    testing::internal::CaptureStderr();
    const testworld::LoadOutcome outcome = testworld::loadCapturingStdout(testworld::writeTemp(bytes, "cut.dat"));
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome.stdoutText, "EOF");
    EXPECT_FALSE(outcome.loaded);
    EXPECT_NE(stderrText.find("camera section: position x"), std::string::npos) << stderrText;
}

// A count near the record limit in a file that ends right after it: one
// "EOF" per promised texture, one for the material count, then the loader's
// own error for the zone count. Each record past the end is answered without
// a read, so this takes a moment, not a million exceptions.
TEST(WorldRefusal, CountPastTheEndGivesOneEofPerRecordQuickly)
{
    constexpr int32_t count = 1 << 20;
    io::ByteWriter out;
    out.writeInt(io::WorldDescription::Magic);
    out.writeInt(io::WorldDescription::Version);
    out.writeInt(count);
    out.writeInt(2);  // the first texture's width, then the end
    const testworld::LoadOutcome outcome =
        testworld::loadCapturingStdout(testworld::writeTemp(out.bytes(), "count.dat"));
    EXPECT_FALSE(outcome.loaded);
    const std::string failed = "Fehler beim laden der Texturen";
    ASSERT_EQ(outcome.stdoutText.size(), 3 * size_t(count + 1) + failed.size());
    EXPECT_EQ(outcome.stdoutText.substr(outcome.stdoutText.size() - failed.size() - 6), "EOFEOF" + failed);
}

}  // namespace
