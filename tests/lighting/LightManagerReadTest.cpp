#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lighting/LightManager.h"
#include "support/TestWorlds.h"
#include "world/DataInputStream.h"
#include "worldfile/WorldWriter.h"

namespace {

using Light = std::array<double, 3>;

struct ZoneEntry {
    int32_t id;
    double a, b, c;
    std::vector<Light> lights;
};

void writeEntry(io::ByteWriter& out, const ZoneEntry& entry)
{
    out.writeInt(entry.id);
    out.writeDouble(entry.a);
    out.writeDouble(entry.b);
    out.writeDouble(entry.c);
    out.writeInt(int32_t(entry.lights.size()));
    for (const Light& light : entry.lights) {
        for (double coordinate : light) {
            out.writeDouble(coordinate);
        }
    }
}

// Reads a lights section from bytes through a file, as the loader does, and
// keeps what went to stdout and the bytes the reader left.
class LightsSection : public ::testing::Test {
protected:
    void SetUp() override { delete LightManager::instance(); }
    void TearDown() override { delete LightManager::instance(); }

    void read(const std::vector<uint8_t>& bytes)
    {
        const std::string path = testworld::writeTemp(bytes, "lights_section.bin");
        DataInputStream in(path.c_str());
        ::testing::internal::CaptureStdout();
        manager().readFrom(in);
        stdoutText = ::testing::internal::GetCapturedStdout();
        bytesLeft = in.remaining();
    }

    static std::vector<uint8_t> section(const std::vector<ZoneEntry>& entries)
    {
        io::ByteWriter out;
        out.writeInt(int32_t(entries.size()));
        for (const ZoneEntry& entry : entries) {
            writeEntry(out, entry);
        }
        return out.take();
    }

    static LightManager& manager() { return *LightManager::instance(); }

    std::string stdoutText;
    int64_t bytesLeft = -1;
};

TEST_F(LightsSection, EntryGivesScaledWeightsAndLightsInFileOrder)
{
    manager().getZone(99);  // emptied by the read
    read(section({{4, 1, 1, 2, {{1, 2, 3}, {4, 5, 6}}}}));
    EXPECT_EQ(stdoutText, "");
    ASSERT_EQ(manager().zones.size(), 1u);
    const LightZone& zone = *manager().zones[0];
    EXPECT_EQ(zone.id, 4);
    EXPECT_FLOAT_EQ(zone.ambientWeight, 0.25f);
    EXPECT_FLOAT_EQ(zone.directionalWeight, 0.25f);
    EXPECT_FLOAT_EQ(zone.pointWeight, 0.5f);
    ASSERT_EQ(zone.lights.size(), 2u);
    EXPECT_EQ(zone.lights[0]->position.x, 1.0f);
    EXPECT_EQ(zone.lights[0]->position.z, 3.0f);
    EXPECT_EQ(zone.lights[1]->position.y, 5.0f);
}

TEST_F(LightsSection, RepeatedIdKeepsOneZoneWithLastWeightsAndAllLights)
{
    read(section({{7, 1, 0, 0, {{1, 1, 1}}}, {8, 1, 0, 0, {}}, {7, 0, 0, 1, {{2, 2, 2}}}}));
    ASSERT_EQ(manager().zones.size(), 2u);
    const LightZone& zone = *manager().getZone(7);
    EXPECT_EQ(zone.ambientWeight, 0.0f);
    EXPECT_EQ(zone.pointWeight, 1.0f);
    ASSERT_EQ(zone.lights.size(), 2u);
    EXPECT_EQ(zone.lights[0]->position.x, 1.0f);
    EXPECT_EQ(zone.lights[1]->position.x, 2.0f);
    EXPECT_EQ(manager().zones.size(), 2u) << "getZone of a known id adds nothing";
}

// A light list cut short is refused by its count (below); a cut among the
// weights of a later record keeps every record before it.
TEST_F(LightsSection, CutShortPrintsEofAndKeepsWhatWasRead)
{
    std::vector<uint8_t> bytes = section({{1, 1, 0, 0, {}}, {2, 0, 0, 1, {{5, 5, 5}, {6, 6, 6}}}, {3, 1, 1, 1, {}}});
    bytes.resize(bytes.size() - 20);  // into the second weight of the third entry
    read(bytes);
    EXPECT_EQ(stdoutText, "EOF");
    ASSERT_EQ(manager().zones.size(), 2u);
    EXPECT_EQ(manager().zones[1]->pointWeight, 1.0f);
    ASSERT_EQ(manager().zones[1]->lights.size(), 2u);
    EXPECT_EQ(manager().zones[1]->lights[1]->position.x, 6.0f);
}

// A count that cannot be right ends the section at once, as a read past the
// end would: one "EOF", the rest of the file consumed so later sections fail
// in step, and the records before it kept.
struct BadCount {
    const char* name;
    bool inLightCount;  // false: the light-zone count itself
    int32_t count;
};

class LightsSectionBadCount : public LightsSection, public ::testing::WithParamInterface<BadCount> {};

TEST_P(LightsSectionBadCount, EndsTheSectionWithOneEof)
{
    const BadCount& bad = GetParam();
    io::ByteWriter out;
    if (bad.inLightCount) {
        out.writeInt(2);
        writeEntry(out, {1, 1, 0, 0, {}});
        out.writeInt(2);
        for (double weight : {0.0, 0.0, 1.0}) {
            out.writeDouble(weight);
        }
        out.writeInt(bad.count);
    } else {
        out.writeInt(bad.count);
    }
    // Room for one light record or one zone record, never for the count.
    for (int i = 0; i < 5; ++i) {
        out.writeDouble(0.0);
    }
    ::testing::internal::CaptureStderr();
    read(out.take());
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stdoutText, "EOF");
    EXPECT_EQ(bytesLeft, 0);
    EXPECT_NE(stderrText.find(std::to_string(bad.count)), std::string::npos) << stderrText;
    if (bad.inLightCount) {
        ASSERT_EQ(manager().zones.size(), 2u);
        EXPECT_EQ(manager().zones[1]->pointWeight, 1.0f);
        EXPECT_TRUE(manager().zones[1]->lights.empty());
    } else {
        EXPECT_TRUE(manager().zones.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, LightsSectionBadCount,
                         ::testing::Values(BadCount{"ZonesNegative", false, -1},
                                           BadCount{"ZonesAboveLimit", false, (1 << 20) + 1},
                                           BadCount{"ZonesBeyondFile", false, 2},
                                           BadCount{"LightsNegative", true, -5},
                                           BadCount{"LightsAboveLimit", true, (1 << 20) + 1},
                                           BadCount{"LightsBeyondFile", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Values with no float counterpart are dropped where they stand, and the
// records after them still read in step.
TEST_F(LightsSection, NonFiniteValuesAreDroppedAndReadingStaysInStep)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ::testing::internal::CaptureStderr();
    read(section({{1, nan, 0, 1, {{1, 1, 1}}}, {2, 0, 0, 1, {{1e300, 0, 0}, {3, 3, 3}}}, {3, 2, 1, 1, {}}}));
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stdoutText, "");
    EXPECT_NE(stderrText.find("record 0"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("record 1, light 0"), std::string::npos) << stderrText;
    ASSERT_EQ(manager().zones.size(), 3u);
    EXPECT_EQ(manager().zones[0]->ambientWeight, 1.0f);
    EXPECT_EQ(manager().zones[0]->pointWeight, 0.0f);
    ASSERT_EQ(manager().zones[1]->lights.size(), 1u);
    EXPECT_EQ(manager().zones[1]->lights[0]->position.x, 3.0f);
    EXPECT_FLOAT_EQ(manager().zones[2]->ambientWeight, 0.5f);
}

}  // namespace
