/*
 * Tests what buildWorld says when a JSON description cannot be built. Faults of content start from
 * a clean world that is dumped, changed as parsed JSON and written back, so the text stays valid
 * JSON; faults of syntax are written out as raw text. Both expect a WorldJsonError that names the
 * file and then the place, as a field path or as line and column. Two tests pass something that is
 * no description at all, and the last one builds successfully to check how an RGBA picture becomes
 * a paletted texture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "IoTestWorld.h"
#include "picture/Png.h"
#include "worldfile/WorldWriter.h"
#include "worldjson/WorldJson.h"

namespace {

// The clean world dumped into a folder, its JSON changed, then built.
std::string buildError(const std::function<void(io::Json&, const iotest::TempFolder&)>& change)
{
    const iotest::TempFolder folder;
    const std::string path = folder.file("w.json");
    io::dumpWorld(iotest::cleanWorld(), path);
    io::Json document = io::Json::parse(std::ifstream(path));
    // The folder is handed over too, because a change may need a file beside the JSON, as the "not
    // a PNG" row does.
    change(document, folder);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // buildWorld opens the file.
    std::ofstream(path) << document.dump(1);
    try {
        // The built world is dropped; only the exception matters here. An exception of another
        // type is not caught and fails the test.
        io::buildWorld(path);
    } catch (const io::WorldJsonError& e) {
        return e.what();
    }
    // Holds no "w.json: ", so a change that builds after all fails the test and shows this text as
    // the reason.
    return "(built without error)";
}

// One change to a valid description, with the field path and the words the error must contain.
struct JsonFailure {
    const char* name;
    std::function<void(io::Json&, const iotest::TempFolder&)> change;
    const char* path;
    // Looked for anywhere in the message, so a row may leave out what stands before or after it.
    const char* what;
};

// A misspelled field leaves the right one missing as well, and the rows expect the unknown name to
// be reported, since that is what leads to the typing error. A name close to a real one gets a
// suggestion; "colour" resembles none and gets the list of fields. 4294967296 is 2^32, which would
// turn into 0 if it were cut to 32 bits.
const JsonFailure jsonFailures[] = {
    {"missing field", [](auto& d, auto&) { d["zones"][1]["tiles"][0].erase("material"); }, "zones[1].tiles[0]",
     "missing field \"material\""},
    {"unknown field", [](auto& d, auto&) { d["camera"]["eyeHight"] = 3; }, "camera",
     "unknown field \"eyeHight\"; did you mean \"eyeHeight\"?"},
    {"misspelled field",
     [](auto& d, auto&) {
         // Copies the value before the right name is erased, so only the spelling of the field
         // changes.
         d["textures"][0]["transparentkey"] = d["textures"][0]["transparentKey"];
         d["textures"][0].erase("transparentKey");
     },
     "textures[0]", "unknown field \"transparentkey\"; did you mean \"transparentKey\"?"},
    {"letters swapped",
     [](auto& d, auto&) {
         d["zones"][0]["tiles"][0]["matreial"] = 0;
         d["zones"][0]["tiles"][0].erase("material");
     },
     "zones[0].tiles[0]", "unknown field \"matreial\"; did you mean \"material\"?"},
    {"unknown word", [](auto& d, auto&) { d["skyBox"]["colour"] = 1; }, "skyBox",
     "unknown field \"colour\"; the fields here are skyZoneId, materials"},
    {"corner of 4 values", [](auto& d, auto&) { d["zones"][0]["tiles"][2]["corners"][1].erase(4); },
     "zones[0].tiles[2].corners[1]", "expected 5 values, found 4"},
    {"corners not an array", [](auto& d, auto&) { d["zones"][0]["tiles"][1]["corners"] = 4; },
     "zones[0].tiles[1].corners", "expected an array, found number 4"},
    {"text for a number", [](auto& d, auto&) { d["zones"][0]["tiles"][0]["corners"][3][1] = "high"; },
     "zones[0].tiles[0].corners[3][1]", "expected a number (or \"nan\", \"inf\", \"-inf\"), found string \"high\""},
    {"fraction for an integer", [](auto& d, auto&) { d["materials"][1]["frames"][0] = 1.5; }, "materials[1].frames[0]",
     "expected an integer, found number 1.5"},
    {"integer out of range", [](auto& d, auto&) { d["animations"][0]["step"][1] = 4294967296ll; },
     "animations[0].step[1]", "4294967296 is outside the 32-bit integer range"},
    {"sky face missing", [](auto& d, auto&) { d["skyBox"]["materials"].erase("back"); }, "skyBox.materials",
     "missing field \"back\""},
    {"PNG missing", [](auto& d, auto&) { d["textures"][1]["png"] = "gone.png"; }, "textures[1].png", "gone.png: cannot open"},
    {"PNG size differs", [](auto& d, auto&) { d["textures"][0]["width"] = 32; }, "textures[0].width",
     "32 differs from the PNG's 64"},
    {"not a PNG",
     [](auto& d, auto& folder) {
         // The file exists and opens, so the failure must come from reading it as a PNG, unlike
         // "gone.png" above.
         std::ofstream(folder.file("junk.png")) << "not a picture";
         d["sprites"][0]["png"] = "junk.png";
     },
     "sprites[0].png", "not a readable PNG"},
    {"empty picture with a size", [](auto& d, auto&) { d["sprites"][0]["png"] = nullptr; }, "sprites[0]",
     "\"png\" is null, so the size must be empty (0 x N or N x 0), found 4 x 2"},
    {"palette of the wrong length",
     [](auto& d, auto&) {
         d["font"]["png"] = nullptr;
         // Without a PNG the size must be empty, as the row before shows; a width of 0 meets that
         // and leaves the palette as the fault.
         d["font"]["width"] = 0;
         // The 1536 digits expected are 256 entries x 3 colour bytes x 2 digits; four digits make
         // only two bytes.
         d["font"]["palette"] = "00ff";
     },
     "font.palette", "expected 1536 hex digits, found 4"},
    {"bad trailing bytes", [](auto& d, auto&) { d["trailingBytes"] = "0g"; }, "trailingBytes", "\"g\" is not a hex digit"},
    {"top level not an object", [](auto& d, auto&) { d = io::Json::array(); }, "top level", "expected an object"},
};

class WorldJsonFailure : public ::testing::TestWithParam<JsonFailure> {};

TEST_P(WorldJsonFailure, NamesFilePathAndWhat)
{
    const std::string message = buildError(GetParam().change);
    // The text on both sides pins the path exactly: "zones[1].tiles[0]" does not pass for
    // "zones[1].tiles[0].corners". A search is used because the temporary folder's path comes
    // first.
    EXPECT_NE(message.find("w.json: " + std::string(GetParam().path) + ": "), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().what), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Table, WorldJsonFailure, ::testing::ValuesIn(jsonFailures), iotest::RowName());

struct SyntaxFailure {
    const char* name;
    const char* text;
    const char* message;  // after "bad.json: "
};

// Lines and columns count from 1 and point at the character where reading fails, not at the cause
// before it. In the first row that is the ']' in column 18, with the surplus comma in column 17;
// in "comma missing" it is the 2 in column 11.
const SyntaxFailure syntaxFailures[] = {
    {"comma after the last element", "{\n  \"zones\": [1, 2,]\n}",
     "line 2, column 18: not valid JSON: a comma before ']' has nothing after it; JSON allows no comma after the last "
     "element"},
    {"comma after the last field", "{\n  \"a\": 1,\n}",
     "line 3, column 1: not valid JSON: a comma before '}' has nothing after it; JSON allows no comma after the last "
     "element"},
    {"comma missing", "{ \"a\": [1 2] }",
     "line 1, column 11: not valid JSON: expected ',' or ']' here (a comma between two elements is missing?)"},
    {"field name without quotes", "{ a: 1 }", "line 1, column 3: not valid JSON: a field name needs double quotes"},
    {"single quotes", "{ \"a\": 'x' }",
     "line 1, column 8: not valid JSON: strings take double quotes (\"), not single ones"},
    {"cut short", "{ \"a\": [1,\n", "line 2, column 1: not valid JSON: the text ends before the JSON is complete: expected a value"},
    {"comment", "// a world\n{}", "line 1, column 1: not valid JSON: JSON has no comments"},
    {"colon missing", "{ \"a\" 1 }", "line 1, column 7: not valid JSON: expected ':' after the field name"},
};

class WorldJsonSyntax : public ::testing::TestWithParam<SyntaxFailure> {};

TEST_P(WorldJsonSyntax, IsToldInPlainWordsWithLineAndColumn)
{
    const iotest::TempFolder folder;
    std::ofstream(folder.file("bad.json")) << GetParam().text;
    try {
        io::buildWorld(folder.file("bad.json"));
        FAIL() << "built without error";
    } catch (const io::WorldJsonError& e) {
        // Compares the whole message, unlike the content failures above, so a change of wording or
        // of column shows here.
        EXPECT_EQ(std::string(e.what()), folder.file("bad.json") + ": " + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WorldJsonSyntax, ::testing::ValuesIn(syntaxFailures), iotest::RowName());

TEST(WorldJson, AFolderIsNotADescription)
{
    const iotest::TempFolder folder;
    try {
        // The path exists but has no text to parse, so the message must name the folder itself
        // instead of a place in the JSON.
        io::buildWorld(folder.path.string());
        FAIL() << "built without error";
    } catch (const io::WorldJsonError& e) {
        EXPECT_EQ(std::string(e.what()), folder.path.string() + ": is a folder, not a JSON description");
    }
}

TEST(WorldJson, AWorldFileIsNotADescription)
{
    const iotest::TempFolder folder;
    const std::string path = folder.file("w.dat");
    // A valid world file, so the message can say what it is and which command turns it into a
    // description.
    io::writeWorldFile(iotest::cleanWorld(), path);
    try {
        io::buildWorld(path);
        FAIL() << "built without error";
    } catch (const io::WorldJsonError& e) {
        EXPECT_EQ(std::string(e.what()),
                  path + ": is a world file, not a JSON description; corvane-world dump writes its description");
    }
}

TEST(WorldJson, TrueColourTexturesAreQuantisedAroundTheKey)
{
    // A 4 x 2 RGBA picture of three colours and two transparent pixels, for a
    // texture keyed at palette entry 1: transparent pixels take entry 1, the
    // colours keep their exact values in other entries.
    const iotest::TempFolder folder;
    const std::string path = folder.file("w.json");
    io::dumpWorld(iotest::cleanWorld(), path);
    // Four bytes per pixel, two rows of four pixels. Pixels 2 and 5 have alpha 0; pixels 0, 1 and
    // 6 share the colour 10, 20, 30.
    const std::vector<uint8_t> rgba = {10, 20, 30, 255, 10, 20, 30, 255, 0, 0, 0, 0, 200, 100, 50, 255,
                                       7,  7,  7,  255, 0,  0,  0,  0,   10, 20, 30, 255, 200, 100, 50, 255};
    io::writeRgbaPng(folder.file("rgba.png"), 4, 2, rgba);
    io::Json document = io::Json::parse(std::ifstream(path));
    // A texture no tile shows: tiles need widths of 32 and more.
    document["textures"].push_back({{"png", "rgba.png"}, {"transparentKey", 1}});
    std::ofstream(path) << document.dump();
    // The clean world has two textures, so the added one is number 2. It is copied out because the
    // built world lasts only until the end of this statement.
    const io::TextureRecord texture = io::buildWorld(path).textures[2];
    // The JSON entry gave no width or height, so the 4 x 2 = 8 pixels come from the PNG. The
    // checks below index up to 7 and need this to hold.
    ASSERT_EQ(texture.pixels.size(), 8u);
    EXPECT_EQ(texture.pixels[2], 1);
    EXPECT_EQ(texture.pixels[5], 1);
    for (size_t p : {0, 1, 3, 4, 6, 7}) {
        // An opaque pixel on the key entry would turn transparent, even if its colour were right.
        ASSERT_NE(texture.pixels[p], 1) << p;
        // Each palette entry takes three bytes, so entry 5 would start at byte 15.
        const uint8_t* colour = &texture.palette[size_t(texture.pixels[p]) * 3];
        EXPECT_EQ(std::vector<uint8_t>(colour, colour + 3), std::vector<uint8_t>(&rgba[p * 4], &rgba[p * 4 + 3])) << p;
    }
    // Equal colours share one entry, even in different rows.
    EXPECT_EQ(texture.pixels[0], texture.pixels[6]);
}

}  // namespace
