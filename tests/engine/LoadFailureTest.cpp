/*
 * Feeds the world loader damaged or foreign input and compares its result, standard output and
 * standard error exactly. Each table row makes its bytes in memory, either literal ones or a valid
 * world shortened by cutAt, and says what the loader must report. The parameterised test writes
 * those bytes to a temporary file, loads it with both streams captured, then fills the real path
 * and length into the expected line. A separate test passes a folder instead of a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace {

// The values index the start offsets that writeWorld fills in, so their order must match the order
// of the sections in the file. They also agree with the numbers in the messages: Lights is 4,
// reported as "section 4 (lights)".
enum Section { Header, Materials, Zones, Camera, Lights, Sky, Animations, Particles, Font };

// Compared character for character, so the text must stay as the loader prints it. Being a
// std::string lets the table write "EOF" + failed.
const std::string failed = "Fehler beim laden der Texturen";

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The every-section world's bytes, ending that many bytes into a section.
std::vector<uint8_t> cutAt(Section section, size_t offset, size_t* end = nullptr)
{
    std::vector<size_t> starts;
    std::vector<uint8_t> bytes = io::writeWorld(testworld::everySection(), &starts);
    // The offset must stay within the file: resize would pad a larger size with zeros instead of
    // cutting.
    bytes.resize(starts[size_t(section)] + offset);
    if (end) {
        *end = bytes.size();
    }
    return bytes;
}

struct FailureCase {
    const char* name;
    // Sets end to the file's length when the expected line contains BYTE; other rows leave it at
    // 0.
    std::function<std::vector<uint8_t>(size_t& end)> bytes;
    // True for the cuts in section 7, where the loader keeps the world and leaves out the rest.
    bool loaded;
    std::string printed;      // stdout, exactly as the loader prints it
    std::string line;         // stderr after "corvane: "; PATH is the file, BYTE its length
};

// GoogleTest finds this by argument-dependent lookup, so it must share the namespace of
// FailureCase.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailure : public ::testing::TestWithParam<FailureCase> {};

// One line on stderr names the file and says why; stdout is untouched.
TEST_P(LoadFailure, SaysWhyInOneLine)
{
    const FailureCase& c = GetParam();
    size_t end = 0;
    std::string name = std::string("load-failure-") + c.name;
    std::replace(name.begin(), name.end(), ' ', '-');
    const std::string path = testworld::writeTemp(c.bytes(end), name);
    testing::internal::CaptureStderr();
    const testworld::LoadOutcome outcome = testworld::loadCapturingStdout(path);
    const std::string error = testing::internal::GetCapturedStderr();
    std::remove(path.c_str());
    EXPECT_EQ(outcome.loaded, c.loaded);
    EXPECT_EQ(outcome.stdoutText, c.printed);
    std::string line = "corvane: " + c.line + "\n";
    // Every row's line must contain PATH, since replace throws std::out_of_range when find returns
    // npos. BYTE is optional and therefore checked first.
    line.replace(line.find("PATH"), 4, path);
    if (line.find("BYTE") != std::string::npos) {
        line.replace(line.find("BYTE"), 4, std::to_string(end));
    }
    // Comparing the whole text also catches an extra line.
    EXPECT_EQ(error, line);
}

// The first number is read big-endian: "hell" is 68 65 6C 6C, hence 0x68656C6C, and 00 0B 04 2B
// gives 721963, so that row gets as far as the version, 2.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(
        FailureCase{"text", [](size_t&) { return bytesOf("hello, world\n"); }, false, "",
                    "PATH is not a world file: it starts with the number 1751477356 (0x68656C6C), not 721963"},
        FailureCase{"json", [](size_t&) { return bytesOf("{\n  \"textures\": []\n}\n"); }, false, "",
                    "PATH is not a world file: it starts with the number 2064261152 (0x7B0A2020), not 721963; "
                    "this looks like a JSON description: build it with corvane-world build"},
        FailureCase{"json after blanks", [](size_t&) { return bytesOf("\n  {\"zones\": []}\n"); }, false, "",
                    "PATH is not a world file: it starts with the number 169877627 (0x0A20207B), not 721963; "
                    "this looks like a JSON description: build it with corvane-world build"},
        FailureCase{"another version",
                    [](size_t&) { return std::vector<uint8_t>{0x00, 0x0B, 0x04, 0x2B, 0, 0, 0, 2, 0, 0, 0, 0}; },
                    false, "", "PATH is a world file of version 2; this engine reads version 1"},
        FailureCase{"cut in the header", [](size_t& end) { return cutAt(Header, 5, &end); }, false, failed,
                    "loading failed: PATH: cut short in the header at byte BYTE"},
        FailureCase{"cut in the lights", [](size_t& end) { return cutAt(Lights, 2, &end); }, false, "EOF" + failed,
                    "loading failed: PATH: cut short in section 4 (lights) at byte BYTE"},
        FailureCase{"cut after the zone count", [](size_t& end) { return cutAt(Zones, 4, &end); }, false,
                    "EOFEOF" + failed, "loading failed: PATH: cut short in section 2 (zones) at byte BYTE"},
        FailureCase{"cut in the systems", [](size_t& end) { return cutAt(Particles, 4 + 72 + 32 + 2, &end); },
                    true, "EOFEOF",
                    "PATH: cut short in section 7 (sprites and particle systems) at byte BYTE; what follows is left "
                    "out"},
        // A record that cannot fit what is left may be cut or corrupt: the
        // line says both.
        FailureCase{"cut in a sprite", [](size_t& end) { return cutAt(Particles, 20, &end); }, true, "EOFEOFEOFEOF",
                    "PATH: cut short in section 7 (sprites and particle systems) at byte BYTE, or corrupt: sprite of "
                    "4 x 4 texels at byte 7744; what follows is left out"}));

TEST(LoadFailureFolder, AFolderIsNamedSo)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "corvane-load-folder";
    // Succeeds too if an earlier run left the folder behind.
    std::filesystem::create_directories(folder);
    testing::internal::CaptureStderr();
    const testworld::LoadOutcome outcome = testworld::loadCapturingStdout(folder.string());
    const std::string error = testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.stdoutText, failed);
    EXPECT_EQ(error, "corvane: loading failed: " + folder.string() + " is a folder, not a world file\n");
}

}  // namespace
