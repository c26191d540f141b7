// What the tools say to the usual mistakes: plans painted the way paint
// programs make easy (a soft brush, noise, a black background, a courtyard
// a few steps off blue, a room apart, a legend colour painted nowhere), and
// files handed to the command that does not take them.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "IoTestWorld.h"
#include "ToolRun.h"
#include "picture/Png.h"
#include "worldfile/WorldWriter.h"
#include "worldgen/PlanSketch.h"
#include "worldjson/WorldJson.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// One letter a pixel: '.' white, 'R' and 'G' two rooms, 'k' black, 'b' a
// blue five steps off the courtyard's.
const std::map<char, Rgb> letters = {
    {'.', {255, 255, 255}}, {'R', {200, 60, 60}}, {'G', {60, 160, 60}}, {'k', {0, 0, 0}}, {'b', {0, 0, 250}}};

std::vector<uint8_t> painted(const std::vector<std::string>& rows)
{
    std::vector<uint8_t> rgb;
    for (const std::string& row : rows) {
        for (char c : row) rgb.insert(rgb.end(), letters.at(c).begin(), letters.at(c).end());
    }
    return rgb;
}

void writeLetters(const iotest::TempFolder& folder, const std::vector<std::string>& rows)
{
    io::writeRgbPng(folder.file("plan.png"), int32_t(rows[0].size()), int32_t(rows.size()), painted(rows));
}

// Two rooms of 20 x 24 pixels side by side on white, through a 3 x 3 box
// blur, as a soft brush or a scaled picture leaves their edges.
constexpr int32_t SoftWidth = 48, SoftHeight = 32;
std::vector<uint8_t> softPlan()
{
    std::vector<std::string> rows(SoftHeight, std::string(SoftWidth, '.'));
    for (int32_t r = 4; r < 28; ++r) {
        for (int32_t c = 4; c < 44; ++c) rows[size_t(r)][size_t(c)] = c < 24 ? 'R' : 'G';
    }
    const std::vector<uint8_t> sharp = painted(rows);
    std::vector<uint8_t> soft(sharp.size());
    for (int32_t r = 0; r < SoftHeight; ++r) {
        for (int32_t c = 0; c < SoftWidth; ++c) {
            for (int k = 0; k < 3; ++k) {
                int sum = 0, n = 0;
                for (int32_t dr = -1; dr <= 1; ++dr) {
                    for (int32_t dc = -1; dc <= 1; ++dc) {
                        if (r + dr < 0 || c + dc < 0 || r + dr >= SoftHeight || c + dc >= SoftWidth) continue;
                        sum += sharp[size_t((r + dr) * SoftWidth + c + dc) * 3 + size_t(k)];
                        ++n;
                    }
                }
                soft[size_t(r * SoftWidth + c) * 3 + size_t(k)] = uint8_t((sum + n / 2) / n);
            }
        }
    }
    return soft;
}

// The colours of a picture other than white and the two painted ones: what
// the blur made.
size_t blendColours(const std::vector<uint8_t>& rgb)
{
    std::set<Rgb> colours;
    for (size_t p = 0; p + 2 < rgb.size(); p += 3) colours.insert({rgb[p], rgb[p + 1], rgb[p + 2]});
    for (char c : {'.', 'R', 'G'}) colours.erase(letters.at(c));
    return colours.size();
}

struct PlanMistake {
    const char* name;
    std::function<void(const iotest::TempFolder&)> paint;
    const char* command;
    int exitCode;
    // stderr, whole; with `containsOnly` only these parts, in any place.
    std::vector<std::string> err;
    bool containsOnly = false;
};

void PrintTo(const PlanMistake& m, std::ostream* out) { *out << m.name; }

const PlanMistake planMistakes[] = {
    {"black background", [](auto& f) { writeLetters(f, {"kkkkkk", "kRRGGk", "kRRGGk", "kkkkkk"}); },
     "corvane-world sketch plan.png -o w.dat", 0,
     {"corvane-world sketch: warning: plan.png: the background is #000000 (0, 0, 0), not white: it became the #000000 "
      "room at column 0, row 0, around the others; paint the background white (255, 255, 255) or leave it "
      "transparent\n"}},
    {"courtyard almost blue", [](auto& f) { writeLetters(f, {"RRbb", "RRbb"}); }, "corvane-world sketch plan.png -o w.dat",
     0,
     {"corvane-world sketch: warning: the #0000fa room at column 2, row 0 is painted (0, 0, 250) and so has a roof: "
      "did you mean the sky courtyard colour (0, 0, 255)?\n"}},
    {"rooms apart", [](auto& f) { writeLetters(f, {"RR.GG", "RR.GG"}); }, "corvane-world sketch plan.png -o w.dat", 0,
     {"corvane-world sketch: warning: the #c83c3c room at column 0, row 0 touches no other room: no doorway leads into "
      "it, so it is never seen; paint it against another room to join them\n"
      "corvane-world sketch: warning: the #3ca03c room at column 3, row 0 touches no other room: no doorway leads into "
      "it, so it is never seen; paint it against another room to join them\n"}},
    {"legend colours painted nowhere",
     [](auto& f) {
         writeLetters(f, {"RRGG"});
         std::ofstream(f.file("legend.json")) << R"({"colours": {"#123456": {}, "#c83c3d": {"floor": "tiles"}}})";
     },
     "corvane-world sketch plan.png --legend legend.json -o w.dat", 0,
     {"corvane-world sketch: warning: legend.json: colours[\"#123456\"] is painted nowhere in plan.png\n"
      "corvane-world sketch: warning: legend.json: colours[\"#c83c3d\"] is painted nowhere in plan.png; did you mean "
      "#c83c3c, painted at column 0, row 0?\n"}},
    {"noise",
     [](auto& f) {
         std::vector<uint8_t> rgb(64 * 64 * 3);
         uint32_t state = 12345;
         for (uint8_t& v : rgb) v = uint8_t((state = state * 1103515245u + 12345u) >> 16);
         io::writeRgbPng(f.file("plan.png"), 64, 64, rgb);
     },
     "corvane-world sketch plan.png -o w.dat", 1,
     {"corvane-world sketch: plan.png: 4096 of its 4096 rooms are specks of fewer than 4 pixels: this is no plan of "
      "rooms but noise, a photograph or a soft brush's edges", "; paint each room as one flat area of one colour, with "
                                                               "a hard brush\n"},
     true},
    // The blur leaves a speck of its own colour at every corner: most of the
    // rooms are specks, and the soft edges are counted in the refusal.
    {"soft brush",
     [](auto& f) { io::writeRgbPng(f.file("plan.png"), SoftWidth, SoftHeight, softPlan()); },
     "corvane-world sketch plan.png -o w.dat", 1,
     {"corvane-world sketch: plan.png: ", " rooms are specks of fewer than 4 pixels",
      "(" + std::to_string(blendColours(softPlan())) + " colours look like soft edges or noise: ",
      "; paint each room as one flat area of one colour, with a hard brush\n"},
     true},
    // Two pixels a few steps off the room's colour, as a compressed picture leaves them.
    {"noise in a room",
     [](auto& f) {
         std::vector<uint8_t> rgb = painted({"RRRRGG", "RRRRGG", "RRRRGG"});
         rgb[1 * 3] = 203;           // (203, 60, 60) at column 1, row 0
         rgb[(6 * 2 + 2) * 3] = 196; // (196, 60, 60) at column 2, row 2
         io::writeRgbPng(f.file("plan.png"), 6, 3, rgb);
     },
     "corvane-world sketch plan.png -o w.dat", 0,
     {"corvane-world sketch: warning: plan.png: 2 colours look like the soft edge of a brush or a compressed "
      "picture's noise, each a room of its own (#c43c3c at column 2, row 2 is 4 steps off #c83c3c beside it); paint "
      "with a hard brush (no anti-aliasing or smoothing) and save the plan as PNG\n"}},
    {"a clean plan says nothing", [](auto& f) { writeLetters(f, {"RRGG", "RRGG"}); },
     "corvane-world sketch plan.png -o w.dat && corvane-world check --strict w.dat", 1,
     {"warning: w.dat: skyBox.skyZoneId: no room is open to the sky: the sky's zone id 3 is neither a zone nor a "
      "portal's target, so the sky is never drawn\n"}},
};

class PlanMistakeRun : public ::testing::TestWithParam<PlanMistake> {};

TEST_P(PlanMistakeRun, GetsItsLineAndExitCode)
{
    if (!iotest::toolsBuilt()) {
        GTEST_SKIP() << "corvane-world is not built in " << CORVANE_BINARY_DIR;
    }
    const PlanMistake& row = GetParam();
    const iotest::TempFolder folder;
    row.paint(folder);
    const iotest::ToolRun run = iotest::runTool(folder.path, row.command);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    if (!row.containsOnly) {
        EXPECT_EQ(run.err, row.err.front());
        return;
    }
    for (const std::string& part : row.err) EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, PlanMistakeRun, ::testing::ValuesIn(planMistakes), iotest::RowName());

// The warnings are data as well as lines on stderr: the sketch returns them.
TEST(PlanMistakes, TheSketchReturnsItsWarnings)
{
    const iotest::TempFolder folder;
    writeLetters(folder, {"RRbb", "RRbb", "....", "GG.."});
    const io::PlanSketch::Sketched sketched = io::PlanSketch::sketch(folder.file("plan.png"), io::SketchLegend{});
    ASSERT_EQ(sketched.warnings.size(), 2u);
    EXPECT_NE(sketched.warnings[0].find("did you mean the sky courtyard colour"), std::string::npos);
    EXPECT_EQ(sketched.warnings[1].find("the #3ca03c room at column 0, row 3 touches no other room"), 0u);
    EXPECT_EQ(sketched.layout.rooms.size(), 3u);
}

// A file handed to a command that takes another kind: what it is, and the
// command that takes it. The folder holds a clean plan, the documented
// rooms description and legend, and a world with its description.
struct WrongFile {
    const char* command;
    int exitCode;
    const char* err;
};

const WrongFile wrongFiles[] = {
    {"corvane-world check plan.png", 1,
     "corvane-world check: plan.png is a PNG picture, not a world file: make a world of it with corvane-world sketch "
     "plan.png -o plan.dat, or walk it at once with corvane plan.png\n"},
    {"corvane-world plan rooms.json -o p.png", 1,
     "corvane-world plan: rooms.json is a rooms description, not a world file: make a world of it with corvane-world "
     "rooms rooms.json -o rooms.dat, or walk it at once with corvane rooms.json\n"},
    {"corvane-world build rooms.json -o x.dat", 1,
     "corvane-world build: rooms.json is a rooms description, not a JSON world description: make a world of it with "
     "corvane-world rooms rooms.json -o rooms.dat, or walk it at once with corvane rooms.json\n"},
    {"corvane-world dump legend.json", 1,
     "corvane-world dump: legend.json is a legend of plan colours, not a world file: give it to corvane-world sketch "
     "PLAN.png --legend legend.json -o PLAN.dat\n"},
    {"corvane-world rooms w.json -o x.dat", 1,
     "corvane-world rooms: w.json is a JSON world description, not a rooms description: build it with corvane-world "
     "build w.json -o w.dat\n"},
    {"corvane-world sketch w.dat -o x.dat", 1,
     "corvane-world sketch: w.dat is a world file, not a PNG picture: walk it with corvane w.dat; corvane-world check, "
     "dump and plan take it\n"},
    {"corvane-world sketch plan.png --legend rooms.json -o x.dat", 1,
     "corvane-world sketch: rooms.json is a rooms description, not a legend of plan colours: make a world of it with "
     "corvane-world rooms rooms.json -o rooms.dat, or walk it at once with corvane rooms.json\n"},
    {"corvane-world skecth plan.png -o x.dat", 1, "corvane-world: unknown command 'skecth'; did you mean 'sketch'?\n"},
    {"corvane-world bogus", 1, "corvane-world: unknown command 'bogus'; try 'corvane-world --help'\n"},
    {"corvane-render legend.json", 254,
     "corvane-render: legend.json is a legend of plan colours, not a world file: give it to corvane-world sketch "
     "PLAN.png --legend legend.json -o PLAN.dat\n"},
};

class WrongFileRun : public ::testing::TestWithParam<WrongFile> {};

TEST_P(WrongFileRun, NamesWhatItWasGivenAndTheCommandThatTakesIt)
{
    if (!iotest::toolsBuilt()) {
        GTEST_SKIP() << "the tools are not built in " << CORVANE_BINARY_DIR;
    }
    const iotest::TempFolder folder;
    writeLetters(folder, {"RRGG", "RRGG"});
    const std::filesystem::path examples = std::filesystem::path(CORVANE_SOURCE_DIR) / "docs" / "examples";
    std::filesystem::copy_file(examples / "rooms.json", folder.file("rooms.json"));
    std::filesystem::copy_file(examples / "legend.json", folder.file("legend.json"));
    io::writeWorldFile(iotest::cleanWorld(), folder.file("w.dat"));
    io::dumpWorld(iotest::cleanWorld(), folder.file("w.json"));
    const iotest::ToolRun run = iotest::runTool(folder.path, GetParam().command);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.err, GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(Table, WrongFileRun, ::testing::ValuesIn(wrongFiles), [](const auto& info) {
    return iotest::testName(std::to_string(info.index) + "_" + info.param.command).substr(0, 60);
});

// A plan picture and a rooms description are walked at once: the frame is
// drawn from the world made in memory, and nothing is left in the
// temporary folder.
TEST(PlanMistakes, RenderWalksAPlanAndARoomsDescriptionAsTheyAre)
{
    if (!iotest::toolsBuilt()) {
        GTEST_SKIP() << "the tools are not built in " << CORVANE_BINARY_DIR;
    }
    const iotest::TempFolder folder;
    writeLetters(folder, {"RRGG", "RRGG"});
    std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "docs" / "examples" / "rooms.json",
                               folder.file("rooms.json"));
    std::filesystem::create_directory(folder.file("tmp"));
    for (const char* input : {"plan.png", "rooms.json"}) {
        const iotest::ToolRun run = iotest::runTool(
            folder.path, std::string("TMPDIR=tmp corvane-render ") + input + " --frames 2 --png frame.png --trace t.jsonl");
        EXPECT_EQ(run.exitCode, 0) << input << "\n" << run.err;
        EXPECT_TRUE(std::filesystem::exists(folder.file("frame.png"))) << input;
        std::ifstream trace(folder.file("t.jsonl"));
        std::string first;
        std::getline(trace, first);
        EXPECT_EQ(first.find("{\"frame\":0,\"zone\":1,"), 0u) << input << ": " << first;
        EXPECT_TRUE(std::filesystem::is_empty(folder.file("tmp"))) << input;
        std::filesystem::remove(folder.file("frame.png"));
    }
}

}  // namespace
