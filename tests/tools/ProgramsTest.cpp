// The built programs run as a user runs them: their exit codes, their lines
// and the files they write.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so callers that care about its existence
// have to check that separately.
std::string slurp(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test a folder of its own holding one small world, and runs programs in it. Because
// the folder is named after the test, different tests can run in parallel processes without
// touching each other's files.
class Programs : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder);
        io::WorldDescription world = testworld::minimal();
        world.textures = {testworld::texture(64, 64)};
        world.materials = {{0, {0}}};
        io::ZoneRecord zone{1, {}};
        // A wall of 200 x 200 units across the camera's line of sight, from (-100, 100, 400) to
        // (100, -100, 400). Its zone id, the camera's zone and the light record's zone must all
        // name the zone made above.
        zone.tiles.push_back(testworld::quad(2, 0, 1, {-100, 100, 400}, {200, 0, 0}, {0, -200, 0}));
        world.zones = {zone};
        world.camera.zone = 1;
        world.lightZones = {{1, 1.0, 0.0, 0.0, {}}};
        io::writeWorldFile(world, (folder / "small world.dat").string());
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs a program of the build with the arguments as the shell reads
    // them, in the test's folder, with the environment's assignments before.
    Outcome run(const std::string& program, const std::string& arguments, const std::string& environment = "")
    {
        // For example: cd 'folder' && CORVANE_THREADS=0 'programs/corvane-render' 'small
        // world.dat' >out.txt 2>err.txt. The arguments are left unquoted so that a test can choose
        // how the shell splits them; the assignment reaches this one program and not the later
        // runs.
        const std::string command = "cd '" + folder.string() + "' && " + environment + " '" +
                                    std::string(CORVANE_BINARY_DIR) + "/" + program + "' " + arguments +
                                    " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        Outcome result;
        // system() returns a wait status, not the exit code. Exit codes have eight bits, so a
        // program that ends with -1 is seen as 255.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Both files are overwritten by the next run, so their text is copied into the result now.
        result.out = slurp(folder / "out.txt");
        result.err = slurp(folder / "err.txt");
        return result;
    }

    // Width and height from a PNG's header chunk.
    std::pair<uint32_t, uint32_t> pngSize(const std::string& name)
    {
        const std::string bytes = slurp(folder / name);
        // EXPECT records the failure but carries on, which is why the size is tested again before
        // any byte is read.
        EXPECT_GE(bytes.size(), 24u) << name;
        const auto word = [&](size_t at) {
            // Through uint8_t first, since a char of 128 or more may be negative and would spread
            // its sign over the higher bytes. The bytes 00 00 05 00 give 5 << 8 = 1280.
            return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                   uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
        };
        // The signature takes 8 bytes and the chunk's length and type 4 each, which puts the width
        // at 16 and the height at 20.
        return bytes.size() >= 24 ? std::pair{word(16), word(20)} : std::pair{0u, 0u};
    }

    // Initialised when GoogleTest constructs the fixture for a test, at which point
    // current_test_info() is set.
    fs::path folder = fs::path(testing::TempDir()) /
                      (std::string("corvane-programs-") + testing::UnitTest::GetInstance()->current_test_info()->name());
};

// The world's path with a space, given unquoted: the operands are joined.
TEST_F(Programs, RenderWritesPictureAndDepthOfTheResolutionAsked)
{
    // 1366 and 322 are not multiples of four, so padding at the end of rows would show in the size
    // of the depth file. No size equals the one before it, so a picture left over from the
    // previous round fails the comparison.
    const struct {
        const char* resolution;
        uint32_t width;
        uint32_t height;
    } sizes[] = {{"320x200", 320, 200}, {"1280x800", 1280, 800}, {"800x600", 800, 600}, {"1366x768", 1366, 768},
                 {"322x200", 322, 200}};
    for (const auto& size : sizes) {
        const Outcome r = run("corvane-render",
                          std::string("small world.dat --resolution=") + size.resolution + " --png p.png --depth d.bin");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(pngSize("p.png"), std::pair(size.width, size.height)) << size.resolution;
        // Four bytes a pixel and no header: 320 x 200 must give exactly 256000 bytes.
        EXPECT_EQ(fs::file_size(folder / "d.bin"), uintmax_t(size.width) * size.height * 4) << size.resolution;
    }
    // The other way to write the line: option first, path quoted, and no resolution, which must
    // give 640 x 400.
    const Outcome plain = run("corvane-render", "--png=p.png 'small world.dat'");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(pngSize("p.png"), std::pair(640u, 400u));
}

TEST_F(Programs, HelpAndVersionExitZeroAndBadLinesOneWithAHint)
{
    for (const char* program : {"corvane-render", "corvane-world"}) {
        const Outcome version = run(program, "--version");
        EXPECT_EQ(version.exitCode, 0) << program;
        EXPECT_EQ(version.out.rfind(std::string(program) + " ", 0), 0u) << version.out;
        const Outcome help = run(program, "--help");
        EXPECT_EQ(help.exitCode, 0) << program;
        EXPECT_NE(help.out.find("usage"), std::string::npos) << help.out;
        const Outcome bad = run(program, "-v");
        EXPECT_EQ(bad.exitCode, 1) << program;
        // Compared whole, so a further line on stderr would fail as well.
        EXPECT_EQ(bad.err, std::string(program) + ": unknown option '-v'; try '" + program + " --help'\n");
    }
}

TEST_F(Programs, WorldCommandsTakeGnuOptionsAndHelp)
{
    const Outcome help = run("corvane-world", "check --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: corvane-world check FILE", 0), 0u) << help.out;
    const Outcome bad = run("corvane-world", "check --bogus small world.dat");
    EXPECT_EQ(bad.exitCode, 1);
    // An option error inside a command names the command and its own help; an unknown command,
    // below, points to the program's help.
    EXPECT_EQ(bad.err, "corvane-world check: unknown option '--bogus'; try 'corvane-world check --help'\n");
    const Outcome unknown = run("corvane-world", "sweep");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "corvane-world: unknown command 'sweep'; try 'corvane-world --help'\n");
    const Outcome plan = run("corvane-world", "plan small world.dat --output=plan.png");
    EXPECT_EQ(plan.exitCode, 0) << plan.err;
    EXPECT_TRUE(fs::exists(folder / "plan.png"));
}

TEST_F(Programs, AJsonDescriptionGivenAsAWorldGetsTheHintToBuildIt)
{
    // The stream is a temporary, closed at the end of the statement, so the program finds the
    // whole file.
    std::ofstream(folder / "desc.json") << "{\n  \"zones\": []\n}\n";
    const std::string hint = "this looks like a JSON description: build it with corvane-world build";
    const Outcome render = run("corvane-render", "desc.json");
    // Kept apart from 255 for a world that cannot be opened and from 1 for a bad command line.
    EXPECT_EQ(render.exitCode, 254);
    EXPECT_EQ(render.out, "");
    EXPECT_NE(render.err.find(hint), std::string::npos) << render.err;
    // The tool knows the description for what it is, and names the command with both paths.
    const Outcome check = run("corvane-world", "check desc.json");
    EXPECT_EQ(check.exitCode, 1);
    // The suggested output is the input's name with .json replaced by .dat.
    EXPECT_EQ(check.err, "corvane-world check: desc.json is a JSON world description, not a world file: build it with "
                         "corvane-world build desc.json -o desc.dat\n");
}

// A world that cannot be opened: the same line as the window program's, and 255.
TEST_F(Programs, RenderNamesTheWorldFileItCannotOpen)
{
    const Outcome missing = run("corvane-render", "missing.dat");
    EXPECT_EQ(missing.exitCode, 255);
    EXPECT_EQ(missing.err, "corvane-render: cannot open the world file missing.dat: No such file or directory\n");
}

// An output naming the world itself is refused before the world is read, and
// the world stays as it was.
TEST_F(Programs, RenderWritesNoOutputOverItsWorld)
{
    const std::string world = slurp(folder / "small world.dat");
    // The leading ./ spells the same file differently, so comparing the two arguments as text
    // would not catch it.
    const Outcome same = run("corvane-render", "small world.dat --depth './small world.dat'");
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_EQ(same.err, "corvane-render: --depth ./small world.dat is the world file itself; name another file to "
                        "write; try 'corvane-render --help'\n");
    EXPECT_EQ(slurp(folder / "small world.dat"), world);
}

// A timed run writes no file and says so rather than leaving the files
// asked for out without a word.
TEST_F(Programs, TimedemoSaysItWritesNoFiles)
{
    const Outcome timed = run("corvane-render", "'small world.dat' --timedemo --frames 2 --png timed.png");
    ASSERT_EQ(timed.exitCode, 0) << timed.err;
    // Checked as a prefix because the timing run may print more after it. The line lists all four
    // options although only --png was given.
    EXPECT_EQ(timed.err.rfind("corvane-render: --timedemo writes no files; --png, --png-dir, --depth and --trace "
                              "are left out\n",
                              0),
              0u)
        << timed.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "timed.png"));
}

// A walk read from a file, on a virtual clock that crosses the 32-bit wrap:
// the camera moves forward while Up is held, 20 units a frame.
TEST_F(Programs, RenderReadsKeysFromAFileAndStartsTheClockWhereAsked)
{
    // Each entry is frame:down or up:key, and text after # is skipped. Up is held in frames 0, 1
    // and 2.
    std::ofstream(folder / "walk.keys") << "# forward for three frames\n0:down:Up\n3:up:Up  # stop\n";
    const Outcome walk = run("corvane-render", "'small world.dat' --frames=5 --keys=@walk.keys "
                                               "--clock virtual:4294967290 --trace walk.jsonl");
    ASSERT_EQ(walk.exitCode, 0) << walk.err;
    std::ifstream trace(folder / "walk.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) {
        lines.push_back(line);
    }
    // An ASSERT, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 5u);
    const auto z = [](const std::string& line) {
        const size_t pos = line.find("\"pos\":[");
        // Skips two commas after "pos" to reach the third number: in "pos":[0,50,20] stod starts
        // at 20 and stops at the bracket.
        const size_t third = line.find(',', line.find(',', pos) + 1) + 1;
        return std::stod(line.substr(third));
    };
    EXPECT_DOUBLE_EQ(z(lines[2]) - z(lines[0]), 40.0);
    EXPECT_DOUBLE_EQ(z(lines[4]), z(lines[2]));
}

TEST_F(Programs, RenderBoundsTheThreadCount)
{
    // Too many threads is no error: the run succeeds and leaves a note. Zero, negative and
    // non-numeric counts below are refused instead.
    const Outcome many = run("corvane-render", "'small world.dat' --frames 2 --threads 100000");
    EXPECT_EQ(many.exitCode, 0) << many.err;
    EXPECT_NE(many.err.find("corvane-render: --threads 100000 is more than the "), std::string::npos) << many.err;
    for (const char* bad : {"0", "-3", "x"}) {
        const Outcome refused = run("corvane-render", std::string("'small world.dat' --threads=") + bad);
        EXPECT_EQ(refused.exitCode, 1) << bad;
        EXPECT_NE(refused.err.find("--threads needs a whole number of threads from 1"), std::string::npos)
            << refused.err;
    }
    // The environment variable follows the same rule as the option, and the message has to name
    // the variable so that the user knows where the value came from.
    const Outcome badEnvironment = run("corvane-render", "'small world.dat'", "CORVANE_THREADS=0");
    EXPECT_EQ(badEnvironment.exitCode, 1);
    EXPECT_NE(badEnvironment.err.find("CORVANE_THREADS needs a whole number"), std::string::npos)
        << badEnvironment.err;
}

}  // namespace
