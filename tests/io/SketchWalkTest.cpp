// The tools end to end: a painted plan of three rooms and a door passage
// becomes a world with corvane-world sketch, and a scripted walk through it
// with corvane-render --keys ... --trace enters every room in turn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "IoTestWorld.h"
#include "RoomWorldTesting.h"

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST(SketchWalk, AWalkThroughThreeRoomsEntersEveryRoom)
{
    iotest::TempFolder folder;
    const std::string plan = folder.file("plan.png"), legend = folder.file("legend.json");
    const std::string world = folder.file("plan.dat"), trace = folder.file("walk.trace");
    // Red, green and yellow rooms in a row; the orange passage is a door.
    iotest::writePlan(plan, {"RRRRGGGDYYY", "RRRRGGGDYYY", "RRRRGGGDYYY"});
    std::ofstream(legend) << R"({ "colours": { "#f08c14": { "door": true } } })";
    const std::string bin = CORVANE_BINARY_DIR;
    const std::string sketch = bin + "/corvane-world sketch " + quoted(plan) + " --legend " + quoted(legend) + " -o " +
                               quoted(world);
    ASSERT_EQ(std::system(sketch.c_str()), 0) << sketch;
    // The camera starts in the red room looking east, along the row: hold Up.
    const std::string walk = bin + "/corvane-render " + quoted(world) +
                             " --frames 40 --keys 0:down:Up --trace " + quoted(trace) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(walk.c_str()), 0) << walk;
    std::ifstream in(trace);
    std::vector<int> entered;
    const std::regex zone("\"zone\":(-?[0-9]+)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, zone)) << line;
        const int z = std::stoi(m[1]);
        if (entered.empty() || entered.back() != z) entered.push_back(z);
    }
    // Zones in reading order: red 1, green 2, the door passage 3, yellow 4.
    EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
