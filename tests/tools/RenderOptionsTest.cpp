/*
 * Feeds argument lists to parseRenderOptions and checks either the fields it fills in or the exact
 * text it refuses with. Tests of good lines go through parsed and tests of bad ones through
 * refusal, so each test states only arguments and outcome. Key scripts read from a file have a
 * fixture that writes the script to a folder of its own and removes it afterwards. The messages
 * are compared whole, so a change of wording in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderOptions.h"
#include "platform/VirtualKeys.h"

namespace {

// A refusal is a non-fatal failure that prints the parser's message; the options are still
// returned, so the caller's checks run on whatever was filled in.
RenderOptions parsed(const std::vector<std::string>& arguments)
{
    RenderOptions options;
    std::string error;
    EXPECT_TRUE(parseRenderOptions(arguments, options, error)) << error;
    return options;
}

std::string refusal(const std::vector<std::string>& arguments)
{
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(parseRenderOptions(arguments, options, error));
    return error;
}

TEST(RenderOptions, BothValueFormsAnywhereOnTheLine)
{
    // One command line in three spellings: values joined with '=', values as the next argument,
    // and names cut to a prefix that fits one option (--fr, --res, --thr, --dep). The world file
    // stands at a different place in each.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--frames=10", "--png=last.png", "--resolution=1280x800", "Map.dat", "--threads=2", "--depth=d"},
             {"--frames", "10", "Map.dat", "--png", "last.png", "--resolution", "1280x800", "--threads", "2",
              "--depth", "d"},
             {"Map.dat", "--fr", "10", "--png", "last.png", "--res=1280x800", "--thr", "2", "--dep", "d"}}) {
        const RenderOptions o = parsed(arguments);
        EXPECT_EQ(o.world, "Map.dat");
        EXPECT_EQ(o.frames, 10);
        EXPECT_EQ(o.png, "last.png");
        EXPECT_EQ(o.depth, "d");
        EXPECT_EQ(o.width, 1280);
        EXPECT_EQ(o.height, 800);
        EXPECT_EQ(o.threads, "2");
    }
}

TEST(RenderOptions, DefaultsPathsWithSpacesAndTheEndOfOptions)
{
    const RenderOptions defaults = parsed({"Map.dat"});
    EXPECT_EQ(defaults.frames, 1);
    EXPECT_EQ(defaults.width, 640);
    EXPECT_EQ(defaults.height, 400);
    EXPECT_TRUE(defaults.virtualClock);
    EXPECT_EQ(defaults.startTick, 1000u);
    EXPECT_FALSE(defaults.threads);
    // Loose arguments are joined with single spaces, so an unquoted path with spaces names the
    // same world as the quoted one.
    EXPECT_EQ(parsed({"my", "big", "world.dat", "--frames", "2"}).world, "my big world.dat");
    EXPECT_EQ(parsed({"my big world.dat"}).world, "my big world.dat");
    // After "--" nothing is taken as an option: "--png" and "-x.dat" become parts of the world's
    // name.
    EXPECT_EQ(parsed({"--frames", "2", "--", "--png", "-x.dat"}).world, "--png -x.dat");
    // Help and version are accepted without a world file, which other lines must give.
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"-h"}).help);
    EXPECT_TRUE(parsed({"--version"}).version);
    EXPECT_FALSE(parsed({"--timedemo", "w"}).virtualClock);
    EXPECT_TRUE(parsed({"--reference", "w"}).reference);
}

TEST(RenderOptions, TheVirtualClockCanStartAtAnyTick)
{
    // This tick is 5000 below 2^32 and too large for a signed 32-bit integer, so it shows that the
    // upper half of the range is kept.
    EXPECT_EQ(parsed({"--clock=virtual:4294962296", "w"}).startTick, 4294962296u);
    EXPECT_EQ(parsed({"--clock", "virtual:0", "w"}).startTick, 0u);
    EXPECT_FALSE(parsed({"--clock=real", "w"}).virtualClock);
    // 4294967296 is one past the largest tick. A sign, an exponent or a missing number is refused
    // as well, and the message quotes the whole value, "virtual:" included.
    for (const char* bad : {"virtual:4294967296", "virtual:-1", "virtual:", "virtual:+5", "virtual:1e3", "fast"}) {
        EXPECT_EQ(refusal({"--clock", bad, "w"}),
                  "--clock is virtual, virtual:TICK (TICK from 0 to 4294967295) or real, not '" + std::string(bad) +
                      "'");
    }
}

TEST(RenderOptions, BadLinesAreRefusedNamingWhatIsWrong)
{
    EXPECT_EQ(refusal({"Map.dat", "-v"}), "unknown option '-v'");
    EXPECT_EQ(refusal({"Map.dat", "--window=640x400"}), "unknown option '--window'");
    // "--p" begins two names and is refused, while the full "--png" is accepted elsewhere although
    // it also begins "--png-dir": an exact name wins over a prefix.
    EXPECT_EQ(refusal({"Map.dat", "--p", "x"}), "option '--p' is ambiguous (--png, --png-dir)");
    EXPECT_EQ(refusal({"Map.dat", "--frames"}), "option '--frames' needs a value");
    EXPECT_EQ(refusal({"Map.dat", "--timedemo=yes"}), "option '--timedemo' takes no value");
    EXPECT_EQ(refusal({"Map.dat", "--frames=-1"}), "--frames needs a whole number from 0, not '-1'");
    EXPECT_EQ(refusal({"Map.dat", "--frames=ten"}), "--frames needs a whole number from 0, not 'ten'");
    EXPECT_EQ(refusal({"Map.dat", "--resolution=window"}), "--resolution is WxH (e.g. 1280x800), not 'window'");
    // Well formed but too large gets a different message from text that is not WxH at all.
    EXPECT_EQ(refusal({"Map.dat", "--resolution=8000x8000"}),
              "the resolution 8000x8000 lies outside 320x200 to 7680x4320");
    EXPECT_EQ(refusal({"--frames", "3"}), "no world file given");
    EXPECT_EQ(refusal({"Map.dat", "--keys", "0:down:Jump"}),
              "key script entry \"0:down:Jump\": unknown key (Up Down Left Right PageUp PageDown Delete End F1..F12)");
}

class KeyScriptFile : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string write(const std::string& text)
    {
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "walk.keys").string();
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    // The running test's name keeps the folders of this fixture's tests apart, so one test's
    // clean-up cannot remove another's script.
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
        (std::string("corvane-key-script-") + testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(KeyScriptFile, ReadsEntriesAcrossLinesWithComments)
{
    const std::string path = write(
        "# the tour\n"
        "0:down:Up  60:up:Up   # walk ahead\n"
        "\n"
        "60:down:Left,90:up:Left\n"
        "\t5:down:F1#stats\n");
    const RenderOptions o = parsed({"w", "--keys", "@" + path});
    // The entries come back ordered by frame: written as 0, 60, 60, 5, 90, they are read as 0, 5,
    // 60, 60, 90. The two at frame 60 keep their written order, Up's release before Left's press.
    // The '#' directly after F1 still starts a comment.
    ASSERT_EQ(o.keys.size(), 5u);
    EXPECT_EQ(o.keys[0].frame, 0);
    EXPECT_EQ(o.keys[0].virtualKey, platform::VK_UP);
    EXPECT_EQ(o.keys[1].frame, 5);
    EXPECT_EQ(o.keys[1].virtualKey, platform::VK_F1);
    EXPECT_EQ(o.keys[2].frame, 60);
    EXPECT_FALSE(o.keys[2].down);
    EXPECT_EQ(o.keys[3].frame, 60);
    EXPECT_EQ(o.keys[3].virtualKey, platform::VK_LEFT);
    EXPECT_EQ(o.keys[4].frame, 90);
}

TEST_F(KeyScriptFile, ABadEntryOrAMissingFileNamesTheFile)
{
    const std::string path = write("0:down:Up\n5:sideways:Up\n");
    EXPECT_EQ(refusal({"w", "--keys=@" + path}),
              path + ": key script entry \"5:sideways:Up\": the action must be down or up");
    // The folder exists by now, because write created it, so only the file itself is missing.
    const std::string missing = (folder / "none.keys").string();
    EXPECT_EQ(refusal({"w", "--keys=@" + missing}),
              "key script " + missing + ": cannot open: No such file or directory");
}

}  // namespace
