/*
 * Holds the JSON schema in the docs against what the program writes and accepts: dumps and the
 * docs' own examples must fit it, and a clean dump damaged in one way must not. The fixture loads
 * the schema for each test, and its complaint() gives an empty string on a fit, so a failed
 * comparison prints the reason. The validator is an optional header library; where it is not
 * found, one skipped test takes the place of the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "IoTestWorld.h"
#include "ToolRun.h"
#include "worldgen/DemoWorld.h"
#include "worldjson/WorldJson.h"

#if __has_include(<valijson/validator.hpp>)
#define CORVANE_HAS_VALIJSON 1
// Must stand before the valijson includes, whose headers test it: with it they throw on an error
// instead of ending the process.
#define VALIJSON_USE_EXCEPTIONS 1
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>
#endif

namespace {

#ifdef CORVANE_HAS_VALIJSON

// A file that cannot be opened reads as empty input, on which parse throws, so a missing file
// fails the test.
nlohmann::json readJson(const std::filesystem::path& path) { return nlohmann::json::parse(std::ifstream(path)); }

// docs/world.schema.json, the schema editors validate descriptions with.
class WorldSchema : public ::testing::Test {
protected:
    WorldSchema()
    {
        const nlohmann::json document = readJson(std::filesystem::path(CORVANE_SOURCE_DIR) / "docs" / "world.schema.json");
        valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
        parser.populateSchema(valijson::adapters::NlohmannJsonAdapter(document), schema);
    }

    // The first complaint of the validator, or "" when the document fits.
    std::string complaint(const nlohmann::json& document) const
    {
        valijson::Validator validator;
        valijson::ValidationResults results;
        if (validator.validate(schema, valijson::adapters::NlohmannJsonAdapter(document), &results)) {
            return "";
        }
        // The validator queues its errors and popError takes the oldest. Its context is the path
        // down to the faulty value, one piece per level, joined here into one string.
        valijson::ValidationResults::Error error;
        std::string where;
        results.popError(error);
        for (const std::string& part : error.context) {
            where += part;
        }
        return where + ": " + error.description;
    }

    valijson::Schema schema;
};

TEST_F(WorldSchema, FitsTheDemoWorldsDump)
{
    const iotest::TempFolder folder;
    io::dumpWorld(io::buildDemoWorld(), folder.file("demo.json"));
    EXPECT_EQ(complaint(readJson(folder.file("demo.json"))), "");
}

TEST_F(WorldSchema, FitsADumpOfEverythingAFileMayHold)
{
    // Pictures without pixels, values JSON numbers cannot carry, trailing bytes.
    io::WorldDescription world = iotest::cleanWorld();
    world.textures.push_back({0, 5, -1, {}, {}});
    world.sprites.push_back({3, 0, {}});
    // JSON has no number for infinity or NaN; the dump writes strings such as "inf", so the schema
    // has to accept a coordinate in either form.
    world.camera.position[0] = 1.0 / 0.0;
    world.zones[0].tiles[0].corners[1].y = std::nan("");
    world.trailingBytes = {1, 2, 0xFF};
    const iotest::TempFolder folder;
    io::dumpWorld(world, folder.file("w.json"));
    EXPECT_EQ(complaint(readJson(folder.file("w.json"))), "");
}

TEST_F(WorldSchema, FitsEveryDescriptionOfTheDocs)
{
    // Counted because a docs reader that found no blocks would leave the loop empty and the test
    // green.
    size_t files = 0;
    for (const iotest::DocBlock& block : iotest::docBlocks(iotest::worldFormatDoc())) {
        if (block.language == "json" && !block.file.empty()) {
            EXPECT_EQ(complaint(nlohmann::json::parse(block.text)), "") << block.file;
            ++files;
        }
    }
    EXPECT_GE(files, 1u);
}

TEST_F(WorldSchema, RefusesWhatBuildRefuses)
{
    const iotest::TempFolder folder;
    io::dumpWorld(iotest::cleanWorld(), folder.file("w.json"));
    const nlohmann::json clean = readJson(folder.file("w.json"));
    // The misspelled field is added beside the right one, so it is refused for being unknown and
    // not because another is missing. Erasing index 4 leaves a corner 4 of its 5 values. The
    // palette has its proper length, 2 hex digits for each of 768 bytes, so what is wrong is that
    // it stands next to a PNG.
    const std::vector<std::pair<const char*, std::function<void(nlohmann::json&)>>> broken = {
        {"misspelled field", [](auto& d) { d["textures"][0]["transparentKy"] = d["textures"][0]["transparentKey"]; }},
        {"missing field", [](auto& d) { d["zones"][0]["tiles"][0].erase("material"); }},
        {"text for a number", [](auto& d) { d["camera"]["position"][1] = "high"; }},
        {"corner of 4 values", [](auto& d) { d["zones"][0]["tiles"][0]["corners"][0].erase(4); }},
        {"fraction for an integer", [](auto& d) { d["materials"][0]["frames"][0] = 0.5; }},
        {"palette with a PNG", [](auto& d) { d["font"]["palette"] = std::string(1536, '0'); }},
        {"no PNG and no size", [](auto& d) { d["sprites"][0]["png"] = nullptr; d["textures"][0]["png"] = nullptr; }},
    };
    for (const auto& [name, breakIt] : broken) {
        // A fresh copy for each row, so that the faults do not add up and hide one another.
        nlohmann::json document = clean;
        breakIt(document);
        EXPECT_NE(complaint(document), "") << name;
    }
}

#else

TEST(WorldSchema, NeedsAValidator)
{
    GTEST_SKIP() << "the JSON Schema tests need valijson (Debian: libvalijson-dev, installed by scripts/setup)";
}

#endif

}  // namespace
