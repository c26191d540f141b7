// Worlds made from random small plans and room lists, fractional sizes
// included: every one passes check without an error, passes none of the
// engine's limits, and loads. The seeds are fixed, so a failure repeats.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "IoTestWorld.h"
#include "RoomWorldTesting.h"
#include "inspect/WorldCheck.h"
#include "worldgen/PlanSketch.h"
#include "worldgen/RoomLayoutBuilder.h"
#include "worldgen/RoomsDescription.h"
#include "worldgen/SketchLegend.h"

namespace {

constexpr int Seeds = 10;

// Sixteenths of a unit, the finest measure a description takes.
double sixteenths(std::mt19937& random, int lowest, int highest)
{
    return std::uniform_int_distribution<int>(lowest * 16, highest * 16)(random) / 16.0;
}

std::string number(double value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

void expectSound(const io::WorldDescription& world, const std::string& folder)
{
    EXPECT_EQ(iotest::errorFindings(world), std::vector<std::string>{});
    EXPECT_TRUE(io::checkLimits(world).empty());
    // A world the engine refuses draws nothing at all.
    EXPECT_LT(iotest::unpaintedPixels(world, folder), size_t(640 * 400));
}

// Up to 6 x 6 cells of rock, rooms, a courtyard and a door colour, with a
// legend of fractional door sizes and heights.
TEST(MadeWorldProperty, RandomPlansGiveSoundWorlds)
{
    for (int seed = 0; seed < Seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random{unsigned(seed)};
        const int width = std::uniform_int_distribution<int>(1, 6)(random);
        const int height = std::uniform_int_distribution<int>(1, 6)(random);
        const std::string letters = "..RGYBD";
        std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
        for (std::string& row : rows) {
            for (char& cell : row) cell = letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(random)];
        }
        rows[0][0] = 'R';  // at least one room
        // Each cell painted as 2 x 2 pixels: a plan of one-pixel rooms is
        // refused as specks before anything is built.
        std::vector<std::string> painted;
        for (const std::string& row : rows) {
            std::string wide;
            for (char cell : row) wide += std::string(2, cell);
            painted.insert(painted.end(), 2, wide);
        }
        iotest::TempFolder folder;
        iotest::writePlan(folder.file("plan.png"), painted);
        std::ofstream(folder.file("legend.json"))
            << "{\"doorWidth\": " << number(sixteenths(random, 16, 200)) << ", \"doorHeight\": "
            << number(sixteenths(random, 40, 150)) << ", \"colours\": {\"#f08c14\": {\"door\": true}, \"#00ff00\": "
            << "{\"floorHeight\": " << number(sixteenths(random, 0, 30)) << ", \"ceilingHeight\": "
            << number(sixteenths(random, 100, 300)) << "}}}";
        const int cell = std::uniform_int_distribution<int>(4, 100)(random);
        const io::SketchLegend legend = io::SketchLegend::read(folder.file("legend.json"));
        const io::WorldDescription world =
            io::RoomLayoutBuilder::build(io::PlanSketch::read(folder.file("plan.png"), legend, cell));
        expectSound(world, folder.path.string());
    }
}

// Rooms in a row, each sharing its west wall with the room before it, of
// fractional sizes and heights, joined by openings (some of them doors) of
// fractional widths and heights, with windows onto the sky.
TEST(MadeWorldProperty, RandomRoomListsGiveSoundWorlds)
{
    for (int seed = 0; seed < Seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random{unsigned(seed) + 1000};
        const int count = std::uniform_int_distribution<int>(1, 5)(random);
        std::ostringstream rooms, openings, windows;
        double x = sixteenths(random, -300, 300);
        std::vector<double> depths;
        for (int r = 0; r < count; ++r) {
            const double w = sixteenths(random, 24, 400), d = sixteenths(random, 24, 400);
            const double floor = sixteenths(random, 0, 20), ceiling = floor + sixteenths(random, 60, 300);
            rooms << (r ? "," : "") << "{\"name\": \"r" << r << "\", \"position\": [" << number(x) << ", 0], \"size\": ["
                  << number(w) << ", " << number(d) << "], \"floorHeight\": " << number(floor)
                  << ", \"ceilingHeight\": " << number(ceiling) << "}";
            if (r > 0) {
                // The shared wall is as deep as the shallower room, from z 0.
                const double shared = std::min(d, depths.back());
                const double width = sixteenths(random, 8, int(std::min(shared, 300.0)) - 1);
                const double middle = std::floor(shared * 8) / 16;
                openings << (r > 1 ? "," : "") << "{\"between\": [\"r" << r - 1 << "\", \"r" << r
                         << "\"], \"width\": " << number(width) << ", \"at\": " << number(middle)
                         << ", \"height\": 8.5, \"door\": " << (random() % 2 ? "true" : "false") << "}";
            }
            windows << (r ? "," : "") << "{\"room\": \"r" << r << "\", \"wall\": \"north\", \"width\": "
                    << number(sixteenths(random, 8, int(std::min(w, 200.0)))) << ", \"bottom\": " << number(floor + 8.5)
                    << ", \"top\": " << number(floor + 8.5 + sixteenths(random, 8, int(ceiling - floor - 9))) << "}";
            depths.push_back(d);
            x += w;
        }
        iotest::TempFolder folder;
        std::ofstream(folder.file("rooms.json")) << "{\"rooms\": [" << rooms.str() << "], \"openings\": ["
                                                 << openings.str() << "], \"windows\": [" << windows.str() << "]}";
        const io::WorldDescription world =
            io::RoomLayoutBuilder::build(io::RoomsDescription::read(folder.file("rooms.json")));
        expectSound(world, folder.path.string());
    }
}

}  // namespace
