/*
 * Runs the built command line tool in a temporary folder and compares its exit code and its whole
 * stderr with tables of cases. The first table damages a dump of the clean world, builds it, and
 * checks the result with and without --strict. The second runs shell lines in a folder that holds
 * the clean world as w.dat, and looks for the file a line should leave. Commands name files
 * relative to the folder, which keeps its path out of the expected messages. Both suites skip
 * themselves where the tool is not built.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "IoTestWorld.h"
#include "ToolRun.h"
#include "picture/Png.h"
#include "worldfile/WorldWriter.h"
#include "worldjson/WorldJson.h"

namespace {

// A description broken the way world makers break them, and what
// `corvane-world build` and then `check` (plain and --strict) say and exit
// with. The clean world is dumped to w.json, changed, built to w.dat and
// checked, all in one folder; stderr is compared whole.
struct BrokenDescription {
    const char* name;
    // Works on the parsed dump, and is null when the fault lies in the text alone. The folder is
    // passed so that a row can put a picture beside the description.
    std::function<void(io::Json&, const iotest::TempFolder&)> change;
    std::function<void(std::string&)> changeText;  // after the JSON change, on the text
    int buildExit;
    const char* buildErr;
    // The world check is given: the built one, or when build refuses one the
    // writer writes with the same fault (checkWorld), or none.
    std::function<void(io::WorldDescription&)> checkWorld;
    // The check results count only when there is a w.dat to check; rows that end with the refused
    // build leave them 0 and empty. A plain exit of 0 with a strict exit of 1 marks a warning, 1
    // and 1 an error.
    int checkExit;
    int strictExit;
    const char* checkErr;
};

// Corners a, b, c, d become b, a, d, c, which runs round the same square the other way. Doing it
// twice gives the first order back, which is why the expected message can offer 1, 0, 3, 2 as the
// remedy. The new array is complete before it is assigned, so no corner is overwritten while still
// needed.
void reverse(io::Json& corners) { corners = io::Json::array({corners[1], corners[0], corners[3], corners[2]}); }

// In the messages zones[0] is a place in the list while "zone 1" is an id, so the two numbers
// differ for the same zone.
const BrokenDescription brokenDescriptions[] = {
    {"reversed floor", [](auto& d, auto&) { reverse(d["zones"][0]["tiles"][0]["corners"]); }, nullptr, 0, "", nullptr,
     1, 1,
     "error: w.dat: zones[0].tiles[0]: floor faces away from its zone 1: seen from inside the zone it is culled; "
     "reverse its corner order (list its corners as 1, 0, 3, 2)\n"},
    {"reversed wall", [](auto& d, auto&) { reverse(d["zones"][0]["tiles"][1]["corners"]); }, nullptr, 0, "", nullptr,
     1, 1,
     "error: w.dat: zones[0].tiles[1]: wall faces away from its zone 1: seen from inside the zone it is culled; "
     "reverse its corner order (list its corners as 1, 0, 3, 2)\n"},
    {"width 100 on a tile",
     [](auto& d, auto& folder) {
         // A valid PNG whose only fault is its width: the pixels are 100 * 64 zeros, matching the
         // size given. It replaces the whole entry of texture 0, which the floor shows.
         io::writeIndexedPng(folder.file("wide.png"), 100, 64, {}, std::vector<uint8_t>(100 * 64), -1);
         d["textures"][0] = {{"png", "wide.png"}, {"transparentKey", -1}};
     },
     nullptr, 1,
     "corvane-world build: w.json: textures[0] (wide.png): width 100 is not 32, 64, 128, 256 or 512, but "
     "zones[0].tiles[0] shows it; tile textures need one of these widths\n",
     [](io::WorldDescription& w) {
         // The pixels have to follow the width. Texture 0 is 64 x 64, so its 4096 bytes grow to
         // 6400; otherwise the file would have a second fault besides the width.
         w.textures[0].width = 100;
         w.textures[0].pixels.resize(100 * 64);
     },
     1, 1, "error: w.dat: textures[0]: width 100 is not 32, 64, 128, 256 or 512, but zones[0].tiles[0] shows it\n"},
    {"misspelled field",
     [](auto& d, auto&) {
         // The field is renamed, not doubled, so the right name is missing too. The one message
         // expected is about the unknown name, with the right one as a suggestion.
         d["textures"][1]["transparentKy"] = -1;
         d["textures"][1].erase("transparentKey");
     },
     nullptr, 1,
     "corvane-world build: w.json: textures[1]: unknown field \"transparentKy\"; did you mean \"transparentKey\"?\n",
     nullptr, 0, 0, ""},
    {"trailing comma", nullptr,
     [](std::string& text) { text.replace(0, 1, "{\n  \"zones\": [1,],"); }, 1,
     "corvane-world build: w.json: line 2, column 15: not valid JSON: a comma before ']' has nothing after it; JSON "
     "allows no comma after the last element\n",
     nullptr, 0, 0, ""},
    {"harmless sky id", [](auto& d, auto&) { d["skyBox"]["skyZoneId"] = 99; }, nullptr, 0, "", nullptr, 0, 1,
     "warning: w.dat: skyBox.skyZoneId: no room is open to the sky: the sky's zone id 99 is neither a zone nor a portal's target, so the sky is never drawn\n"},
    {"isolated room",
     [](auto& d, auto&) {
         // A copy of zone 2's floor put into a new zone 3, which gets no portal. The floor's
         // zoneId has to change with it, so that the lack of a portal is the one thing to report.
         io::Json floor = d["zones"][1]["tiles"][0];
         floor["zoneId"] = 3;
         d["zones"].push_back({{"id", 3}, {"tiles", io::Json::array({floor})}});
     },
     nullptr, 0, "", nullptr, 0, 1,
     "warning: w.dat: zones[2]: zone 3 has no portal: nothing leads into it from the camera's zone 1, so it is never "
     "seen\n"},
};

class BrokenDescriptionRun : public ::testing::TestWithParam<BrokenDescription> {};

TEST_P(BrokenDescriptionRun, BuildAndCheckSayWhatIsWrongAndExitAccordingly)
{
    if (!iotest::toolsBuilt()) {
        GTEST_SKIP() << "corvane-world is not built in " << CORVANE_BINARY_DIR;
    }
    const BrokenDescription& row = GetParam();
    const iotest::TempFolder folder;
    io::dumpWorld(iotest::cleanWorld(), folder.file("w.json"));
    io::Json document = io::Json::parse(std::ifstream(folder.file("w.json")));
    if (row.change) {
        row.change(document, folder);
    }
    std::string text = document.dump(2);
    // For faults a Json value cannot hold. The trailing comma row replaces the opening brace with
    // two lines, the second being two spaces and "zones": [1,], where the closing bracket stands
    // in column 15, the place the message names.
    if (row.changeText) {
        row.changeText(text);
    }
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the tool starts.
    std::ofstream(folder.file("w.json")) << text;

    const iotest::ToolRun build = iotest::runTool(folder.path, "corvane-world build w.json -o w.dat");
    EXPECT_EQ(build.exitCode, row.buildExit);
    EXPECT_EQ(build.err, row.buildErr);
    // Stands in for the file a refusing build did not write, so check is tried on the same fault
    // even when the file comes from elsewhere.
    if (row.checkWorld) {
        io::WorldDescription world = iotest::cleanWorld();
        row.checkWorld(world);
        io::writeWorldFile(world, folder.file("w.dat"));
    }
    if (!std::filesystem::exists(folder.file("w.dat"))) {
        return;  // nothing to check
    }
    const iotest::ToolRun check = iotest::runTool(folder.path, "corvane-world check w.dat");
    EXPECT_EQ(check.exitCode, row.checkExit);
    EXPECT_EQ(check.err, row.checkErr);
    EXPECT_EQ(iotest::runTool(folder.path, "corvane-world check w.dat --strict").exitCode, row.strictExit);
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenDescriptionRun, ::testing::ValuesIn(brokenDescriptions), iotest::RowName());

// The subcommands' answers to what a user may type, in a folder holding the
// clean world as w.dat.
struct CommandCase {
    // A whole shell line, which may join commands with && or ; and redirect output.
    const char* command;
    // The exit code of the line, so after a ; it is that of the last command.
    int exitCode;
    // The stderr of all the commands in the line together.
    const char* err;
    const char* makes;  // a file the command leaves, or ""
};

const CommandCase commandCases[] = {
    {"corvane-world dump w.dat -o new/deeper/x.json", 0, "", "new/deeper/x-font.png"},
    {"corvane-world dump w.dat", 0, "", "w-texture-001.png"},
    {"corvane-world dump w.dat -o fresh/", 0, "", "fresh/w-font.png"},
    {"corvane-world dump w.dat && corvane-world dump w.dat", 1,
     "corvane-world dump: w.json exists; name the description with -o to replace it\n", "w.json"},
    {"mkdir f && corvane-world dump f", 1, "corvane-world dump: f: is a folder, not a world file\n", ""},
    {"corvane-world check .", 1, "corvane-world check: .: is a folder, not a world file\n", ""},
    {"corvane-world check w.dat --bogus", 1, "corvane-world check: unknown option '--bogus'; try 'corvane-world check --help'\n", ""},
    {"corvane-world plan w.dat -o p.png --zone 7", 1, "corvane-world plan: w.dat has no zone 7\n", ""},
    {"corvane-world plan w.dat -o p.png --zone", 1, "corvane-world plan: option '--zone' needs a value; try 'corvane-world plan --help'\n", ""},
    {"corvane-world plan w.dat -o p.png --zone 2", 0, "", "p.png"},
    {"corvane-world texture brick --size 100 -o b.png", 1,
     "corvane-world texture: --size is 32, 64, 128, 256 or 512, not \"100\"\n", ""},
    {"corvane-world texture stone --size 128 -o s.png", 0, "", "s.png"},
    {"corvane-world texture lava -o l.png", 1,
     "corvane-world texture: no texture kind \"lava\"; the kinds are brick, wood, plaster, stone, cobbles, tiles, "
     "grass, water, crate\n",
     ""},
    {"corvane-world font -o f.png", 0, "", "f.png"},
    // -o naming a file the command reads is refused, and the file stays as it was.
    {"corvane-world plan ./w.dat -o w.dat; corvane-world check --strict w.dat", 0,
     "corvane-world plan: -o w.dat is a file this command reads; name another file to write; try 'corvane-world plan "
     "--help'\n",
     ""},
    {"corvane-world dump w.dat -o d.json && corvane-world build d.json -o d.json; corvane-world build d.json -o v.dat",
     0, "corvane-world build: -o d.json is a file this command reads; name another file to write; try 'corvane-world "
     "build --help'\n",
     "v.dat"},
    // A step the camera cannot walk: the world is written, with one warning naming both rooms.
    {"echo '{\"rooms\": [{\"name\": \"low\", \"position\": [0, 0], \"size\": [256, 256]}, {\"name\": \"high\", "
     "\"position\": [256, 0], \"size\": [256, 256], \"floorHeight\": 64, \"ceilingHeight\": 300}], \"openings\": "
     "[{\"between\": [\"low\", \"high\"], \"height\": 64}]}' > r.json && corvane-world rooms r.json -o r.dat",
     0,
     "corvane-world rooms: warning: low (floor 0) and high (floor 64) are joined by a step of 64 units, not below the "
     "eye height 50: the camera cannot walk up it, and floats when it walks down\n",
     "r.dat"},
    {"corvane-world large 3 -o l.dat && corvane-world check l.dat", 0,
     "warning: l.dat: skyBox.skyZoneId: no room is open to the sky: the sky's zone id 0 is neither a zone nor a portal's target, so the sky is never drawn\n",
     "l.dat"},
};

class CommandRun : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandRun, AnswersAsAUserExpects)
{
    if (!iotest::toolsBuilt()) {
        GTEST_SKIP() << "corvane-world is not built in " << CORVANE_BINARY_DIR;
    }
    const iotest::TempFolder folder;
    io::writeWorldFile(iotest::cleanWorld(), folder.file("w.dat"));
    const iotest::ToolRun run = iotest::runTool(folder.path, GetParam().command);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.err, GetParam().err);
    // Also looked at after a refusal: in the row that dumps twice, w.json is there from the first
    // dump.
    if (GetParam().makes[0] != '\0') {
        EXPECT_TRUE(std::filesystem::exists(folder.file(GetParam().makes))) << GetParam().makes;
    }
}

// gtest needs unique names, and commands may share their first 60 characters. The index stands in
// front so that the cut cannot remove it.
INSTANTIATE_TEST_SUITE_P(Table, CommandRun, ::testing::ValuesIn(commandCases), [](const auto& info) {
    return iotest::testName(std::to_string(info.index) + "_" + info.param.command).substr(0, 60);
});

}  // namespace
