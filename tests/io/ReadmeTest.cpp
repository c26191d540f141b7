#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "IoTestWorld.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// A window command ("build/corvane ...") runs on SDL's dummy video driver
// until the timeout stops it: still running then means it opened its world
// and its window; a refusal ends it at once with another code.
bool opensTheWindow(const std::string& line) { return line == "build/corvane" || line.rfind("build/corvane ", 0) == 0; }

constexpr int TimeoutExit = 124;

// Every command of the README runs as written, in the order a reader meets
// them, from a folder that is the repository's root after set-up as far as
// they can tell: build/ is the build tree, docs/ the documents, and home is
// the folder itself (the install goes to ~/.local). The set-up commands
// (```sh setup) are what made that tree, and are not run again.
TEST(Readme, EveryCommandRunsAsWrittenFromTheRootAfterSetUp)
{
    if (!iotest::toolsBuilt() || !fs::exists(fs::path(CORVANE_BINARY_DIR) / "corvane")) {
        GTEST_SKIP() << "the programs are not all built in " << CORVANE_BINARY_DIR;
    }
    const iotest::TempFolder root;
    fs::create_directory_symlink(CORVANE_BINARY_DIR, root.path / "build");
    fs::create_directory_symlink(fs::path(CORVANE_SOURCE_DIR) / "docs", root.path / "docs");
    size_t commands = 0;
    for (const iotest::DocBlock& block : iotest::docBlocks(fs::path(CORVANE_SOURCE_DIR) / "README.md")) {
        if (block.language != "sh" || block.file == "setup") {
            continue;
        }
        std::istringstream lines(block.text);
        for (std::string line; std::getline(lines, line);) {
            line.erase(0, line.find_first_not_of(' '));  // blocks inside a numbered list are indented
            if (line.empty() || line[0] == '#') {
                continue;
            }
            const bool window = opensTheWindow(line);
            // Exported first, so that ~ in the line already means the folder.
            const std::string run = "export HOME=\"$PWD\"; unset XDG_CONFIG_HOME XDG_PICTURES_DIR; " +
                                    std::string(window ? "SDL_VIDEODRIVER=dummy timeout 3 " : "") + line;
            const iotest::ToolRun outcome = iotest::runTool(root.path, run);
            if (window) {
                EXPECT_TRUE(outcome.exitCode == TimeoutExit || outcome.exitCode == 0) << line << "\n" << outcome.err;
            } else {
                EXPECT_EQ(outcome.exitCode, 0) << line << "\n" << outcome.err;
            }
            ++commands;
        }
    }
    EXPECT_GE(commands, 20u);
    // What the commands say they make.
    for (const char* made : {"walk.png", "my-world.dat", "my-world-plan.png", "plan.dat", "rooms.dat", "demo/map.json",
                             "demo.dat", "tour.jsonl", "tour/frame-00119.png", "rooms-view.png", ".local/bin/corvane",
                             ".local/share/doc/corvane/world-format.md"}) {
        EXPECT_TRUE(fs::exists(root.path / made)) << made;
    }
    EXPECT_TRUE(fs::exists(fs::path(CORVANE_BINARY_DIR) / "corvane_0.1.0_amd64.deb"));
}

}  // namespace
