/*
 * Checks how parseCommand turns a command's description and its arguments into inputs, an output
 * file and options, or into an error. The description alone decides what is allowed: how many
 * inputs, whether -o is required, optional or unknown, and which further options exist. Four
 * sample commands cover these variants; one table holds lines that must parse and another the
 * exact errors of lines that must not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldCommand.h"

namespace {

// A description needs a function to point to; parsing does not depend on what it does.
int runNothing(const CommandArguments&) { return 0; }

// Commands shaped like corvane-world's: one input and a file to write, one
// input and an optional file, no input, and one with options of its own.
const WorldCommand plan{"plan", "plan FILE -o PNG", "", runNothing, 1, OutputFile::Required};
// Without -o the output is left as an empty string, and that is no error.
const WorldCommand dump{"dump", "dump FILE [-o DESC.json]", "", runNothing, 1, OutputFile::Optional};
// The flag strict takes no value, while zone, marked true, needs one. With no output file allowed,
// -o is an unknown option for this command.
const WorldCommand check{"check", "check FILE", "", runNothing, 1, OutputFile::None, {{"strict"}, {"zone", true}}};
// With zero inputs, even one plain word is too many.
const WorldCommand demo{"demo", "demo -o FILE", "", runNothing, 0, OutputFile::Required};

struct GoodCase {
    const char* name;
    const WorldCommand* command;
    std::vector<std::string> arguments;
    std::vector<std::string> inputs;
    std::string output;
    std::map<std::string, std::string> options;
};

// GoogleTest finds this function by the argument's type and shows the row's name when a case
// fails, instead of the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class WorldCommandGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(WorldCommandGood, GivesInputsOutputAndOptions)
{
    const GoodCase& c = GetParam();
    const ParsedCommand parsed = parseCommand(*c.command, c.arguments);
    // A refused line stops here, since its other fields would only add misleading failures.
    ASSERT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.help);
    EXPECT_EQ(parsed.arguments.inputs, c.inputs);
    EXPECT_EQ(parsed.arguments.output, c.output);
    EXPECT_EQ(parsed.arguments.options, c.options);
}

// Each row becomes a test of its own. Words that belong to one input are joined, so my and
// world.dat give "my world.dat". A flag appears in the options with an empty value, so its
// presence is told by the key.
INSTANTIATE_TEST_SUITE_P(
    Table, WorldCommandGood,
    ::testing::Values(
        GoodCase{"-o FILE", &plan, {"w.dat", "-o", "p.png"}, {"w.dat"}, "p.png", {}},
        GoodCase{"-o before the input", &plan, {"-o", "p.png", "w.dat"}, {"w.dat"}, "p.png", {}},
        GoodCase{"-oFILE", &plan, {"w.dat", "-op.png"}, {"w.dat"}, "p.png", {}},
        GoodCase{"--output=FILE", &plan, {"--output=p.png", "w.dat"}, {"w.dat"}, "p.png", {}},
        GoodCase{"--output FILE", &plan, {"w.dat", "--output", "p.png"}, {"w.dat"}, "p.png", {}},
        GoodCase{"path with spaces", &plan, {"my", "world.dat", "-o", "p.png"}, {"my world.dat"}, "p.png", {}},
        GoodCase{"-- ends the options", &plan, {"-o", "p.png", "--", "-w.dat"}, {"-w.dat"}, "p.png", {}},
        GoodCase{"optional -o left out", &dump, {"w.dat"}, {"w.dat"}, "", {}},
        GoodCase{"no input", &demo, {"-o", "Map.dat"}, {}, "Map.dat", {}},
        GoodCase{"own options", &check, {"--strict", "w.dat", "--zone=3"}, {"w.dat"}, "", {{"strict", ""}, {"zone", "3"}}},
        GoodCase{"own option, value apart", &check, {"w.dat", "--zone", "3"}, {"w.dat"}, "", {{"zone", "3"}}}));

TEST(WorldCommand, HelpWinsOverWhatIsMissing)
{
    // plan needs an input and -o, yet the first two lines have neither and still give no error.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"w.dat", "--help"}}) {
        const ParsedCommand parsed = parseCommand(plan, arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_TRUE(parsed.help);
    }
}

TEST(WorldCommand, BadLinesSayWhatIsWrong)
{
    // When only -o is missing the error says so; when the number of inputs is wrong it gives just
    // the expected form.
    const struct {
        const WorldCommand* command;
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {&plan, {"w.dat"}, "missing -o; expected plan FILE -o PNG"},
        {&plan, {"-o", "p.png"}, "expected plan FILE -o PNG"},
        {&plan, {"w.dat", "-o"}, "option '-o' needs a value"},
        {&plan, {"w.dat", "--output"}, "option '--output' needs a value"},
        {&plan, {"w.dat", "-o", "p.png", "--zone=1"}, "unknown option '--zone'"},
        {&check, {"w.dat", "-o", "x"}, "unknown option '-o'"},
        {&check, {"w.dat", "--strict=yes"}, "option '--strict' takes no value"},
        {&demo, {"extra", "-o", "Map.dat"}, "expected demo -o FILE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseCommand(*c.command, c.arguments).error, c.error) << c.error;
    }
}

}  // namespace
