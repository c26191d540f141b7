#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "IoTestWorld.h"
#include "ToolRun.h"

namespace {

// The depth buffer of the first world's start view, rendered in `folder`
// after the tutorial's commands have run there.
std::vector<float> startViewDepth(const iotest::TempFolder& folder)
{
    const iotest::ToolRun run = iotest::runTool(folder.path, "corvane-render two-rooms.dat --depth depth.bin");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(folder.file("depth.bin"), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> depth(bytes.size() / 4);
    std::memcpy(depth.data(), bytes.data(), depth.size() * 4);  // little-endian, as this machine
    return depth;
}

// Every command of docs/world-format.md runs as written, in the order a reader
// meets them, in one empty folder where the JSON files it shows are saved as
// the reader would save them. Then the first world's start view looks from
// the first room through the doorway into the second, so its depth buffer
// holds both: the first room's surfaces up to the doorway's plane (z = 256,
// 232 units before the eye at z = 24), the second room's beyond it, and no
// pixel left unpainted.
TEST(Tutorial, EveryCommandRunsAsWrittenAndTheFirstWorldShowsBothRooms)
{
    if (!iotest::toolsBuilt()) {
        GTEST_SKIP() << "corvane-world and corvane-render are not built in " << CORVANE_BINARY_DIR;
    }
    const iotest::TempFolder folder;
    size_t commands = 0;
    for (const iotest::DocBlock& block : iotest::docBlocks(iotest::worldFormatDoc())) {
        if (block.language == "json" && !block.file.empty()) {
            std::ofstream(folder.file(block.file)) << block.text;
        }
        if (block.language != "sh") {
            continue;
        }
        std::istringstream lines(block.text);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            const iotest::ToolRun run = iotest::runTool(folder.path, line);
            EXPECT_EQ(run.exitCode, 0) << line << "\n" << run.err;
            ++commands;
        }
    }
    EXPECT_GE(commands, 8u);
    EXPECT_TRUE(std::filesystem::exists(folder.file("two-rooms-view.png")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("Map.json")));  // dump's default name, as the docs say
    EXPECT_TRUE(std::filesystem::exists(folder.file("my/world-font.png")));

    const std::vector<float> depth = startViewDepth(folder);
    ASSERT_EQ(depth.size(), size_t(640 * 400));
    size_t first = 0, second = 0, unpainted = 0;
    for (float d : depth) {
        first += d <= 232.5f;
        second += d > 232.5f && d < 1000.0f;
        unpainted += d >= 1000.0f;
    }
    EXPECT_GT(first, depth.size() / 4) << "the first room fills too little of the view";
    EXPECT_GT(second, depth.size() / 4) << "the second room is not seen through the doorway";
    EXPECT_EQ(unpainted, 0u);
}

}  // namespace
