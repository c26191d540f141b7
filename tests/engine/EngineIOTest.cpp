/*
 * Loads whole, shortened and altered world files and checks two things: the exact text on stdout
 * and whether the load counts as successful. The shortened files come from one world that fills
 * every section, cut at a place given by section and offset. Their table draws a line: an end of
 * file up to and including the sky box fails the load, while one from the animations on still
 * leaves a loaded world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "engine/Map.h"
#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace {

// Comes last, after any EOF marks, when a load fails. A wrong version is the exception: it fails
// without this text.
const std::string failed = "Fehler beim laden der Texturen";

// The marks follow one another without a space or line break, so a count of 3 gives EOFEOFEOF.
std::string eofs(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += "EOF";
    }
    return s;
}

// Used as an index into the section starts that writeWorld reports, so the order must match the
// order in which the sections are written.
enum Section { Header, Materials, Zones, Camera, Lights, Sky, Animations, Particles, Font };

// One place to cut the file and what the loader must then do. printed is compared with the whole
// of stdout, so an extra or absent mark fails the case.
struct CutCase {
    const char* where;
    Section section;
    size_t offset;  // bytes into the section where the file ends
    std::string printed;
    bool loaded;
};

// Record sizes of the every-section world: textures 64 x 64 and 32 x 32,
// materials of 1 and 2 frames, zones of two tiles, sprites 4 x 4 and 2 x 3.
constexpr size_t texture0 = 12 + 768 + 64 * 64;
// One byte per pixel after the fixed part: 12 + 768 + 1024 = 1804.
constexpr size_t texture1 = 12 + 768 + 32 * 32;
constexpr size_t material0 = 8 + 4;
// Two tiles of 188 bytes after the zone's first 8: 384 in all.
constexpr size_t zone0 = 8 + 2 * 188;
// Width and height take 8 bytes, then come four bytes per pixel: 8 + 64 = 72.
constexpr size_t sprite0 = 8 + 4 * 4 * 4;
constexpr size_t sprite1 = 8 + 2 * 3 * 4;

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.where; }

class LoaderCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(LoaderCut, PrintsTheTableMessagesAndResult)
{
    const CutCase& c = GetParam();
    std::vector<size_t> starts;
    std::vector<uint8_t> bytes = io::writeWorld(testworld::everySection(), &starts);
    const size_t end = starts[size_t(c.section)] + c.offset;
    // Makes sure the file really gets shorter; an offset past the end would make resize pad it
    // with zeros instead.
    ASSERT_LT(end, bytes.size());
    bytes.resize(end);
    const auto outcome = testworld::loadCapturingStdout(testworld::writeTemp(bytes, "cut.dat"));
    EXPECT_EQ(outcome.stdoutText, c.printed);
    EXPECT_EQ(outcome.loaded, c.loaded);
}

// Offsets are sums of whole records plus a few bytes into the next. For the second zone, 4 + zone0
// + 200 skips the count and the first zone, then 8 + 188 bytes of the second, and ends 4 bytes
// into its second tile. A cut in the first zone prints two marks, one for each zone, and one in
// the second prints a single mark.
INSTANTIATE_TEST_SUITE_P(
    EverySection, LoaderCut,
    ::testing::Values(
        CutCase{"header", Header, 4, failed, false},
        CutCase{"texture count", Materials, 2, eofs(1) + failed, false},
        // The texture cut short, the one after it, and the material count.
        CutCase{"first texture", Materials, 4 + 100, eofs(3) + failed, false},
        CutCase{"second texture", Materials, 4 + texture0 + 10, eofs(2) + failed, false},
        CutCase{"material count", Materials, 4 + texture0 + texture1 + 2, eofs(1) + failed, false},
        CutCase{"first material", Materials, 4 + texture0 + texture1 + 4 + 6, eofs(2) + failed, false},
        CutCase{"second material", Materials, 4 + texture0 + texture1 + 4 + material0 + 9, eofs(1) + failed, false},
        CutCase{"before the zone count", Zones, 0, failed, false},
        CutCase{"zone count", Zones, 3, failed, false},
        CutCase{"first zone", Zones, 4 + 8 + 50, eofs(2) + failed, false},
        CutCase{"second zone", Zones, 4 + zone0 + 200, eofs(1) + failed, false},
        CutCase{"camera", Camera, 10, failed, false},
        CutCase{"lights", Lights, 10, eofs(1) + failed, false},
        CutCase{"sky box", Sky, 10, failed, false},
        // Animations, then section 7 and the font fail in turn.
        CutCase{"animation count", Animations, 2, eofs(3), true},
        CutCase{"second animation", Animations, 4 + 32 + 20, eofs(3), true},
        CutCase{"sprite count", Particles, 2, eofs(2), true},
        // The sprite cut short, the one after it, the section, the font.
        CutCase{"first sprite", Particles, 4 + 10, eofs(4), true},
        CutCase{"second sprite", Particles, 4 + sprite0 + 9, eofs(3), true},
        CutCase{"system count", Particles, 4 + sprite0 + sprite1 + 1, eofs(2), true},
        CutCase{"first system", Particles, 4 + sprite0 + sprite1 + 4 + 12, eofs(2), true},
        CutCase{"font", Font, 100, eofs(1), true}),
    [](const ::testing::TestParamInfo<CutCase>& info) {
        // GoogleTest accepts letters, digits and underscores in the names of parameterised tests,
        // so the spaces of the table have to go. The names must still differ from one another
        // afterwards.
        std::string name = info.param.where;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

// The counterpart to the cut cases: the same world uncut prints nothing, so the marks above come
// from the cuts alone.
TEST(Loader, WholeFileLoadsSilently)
{
    const auto outcome = testworld::loadCapturingStdout(testworld::writeTemp(testworld::everySection(), "whole.dat"));
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.stdoutText, "");
}

TEST(Loader, MinimalFileLoadsAnEmptyMap)
{
    const std::vector<uint8_t> bytes = io::writeWorld(testworld::minimal());
    // 00 0B 04 2B 00 00 00 01, then zero counts.
    ASSERT_EQ(bytes[0], 0x00);
    ASSERT_EQ(bytes[1], 0x0B);
    ASSERT_EQ(bytes[2], 0x04);
    ASSERT_EQ(bytes[3], 0x2B);
    ASSERT_EQ(bytes[7], 0x01);
    // The session is held here, not in the loading helper, because the map has to be looked at
    // after the load.
    testworld::EngineSession session;
    testing::internal::CaptureStdout();
    const bool loaded = session.canvas().engine->loadWorld(testworld::writeTemp(bytes, "minimal.dat").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(Map::instance()->zones.empty());
}

// The file is complete and differs from a loadable one in its version, so the refusal is silent,
// unlike that of a file that cannot be opened.
TEST(Loader, WrongVersionGivesFalseAndPrintsNothing)
{
    io::WorldDescription world = testworld::minimal();
    world.version = 2;
    const auto outcome = testworld::loadCapturingStdout(testworld::writeTemp(world, "version2.dat"));
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.stdoutText, "");
}

TEST(Loader, MissingFilePrintsTheLoaderMessage)
{
    const auto outcome = testworld::loadCapturingStdout("/nonexistent/corvane/Map.dat");
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.stdoutText, failed);
}

TEST(Loader, ZoneCountNoHonestWorldReachesIsTheLoadersError)
{
    std::vector<size_t> starts;
    std::vector<uint8_t> bytes = io::writeWorld(testworld::minimal(), &starts);
    // Zone count 0x7FFFFFFF instead of 0.
    bytes[starts[Zones]] = 0x7F;
    for (size_t i = 1; i < 4; ++i) {
        bytes[starts[Zones] + i] = 0xFF;
    }
    const auto outcome = testworld::loadCapturingStdout(testworld::writeTemp(bytes, "zones.dat"));
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.stdoutText, failed);
}

}  // namespace
