/*
 * Checks the command-line helpers: choosing a thread count, parsing numbers and sizes, splitting
 * arguments, building message lines and testing a world file path. The thread cases are a table
 * run through one parameterized body; the other tests call the helpers directly. Failures are
 * expected as returned text or an empty optional, and most messages are compared in full, so a
 * change of wording has to be made here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace {

// A row holds the two inputs, then the expected result. An absent option is nullopt, which differs
// from an empty string: the row "empty" must give an error.
struct ThreadCase {
    const char* name;
    std::optional<std::string> option;
    const char* environment;
    int32_t count;
    const char* note;
    const char* error;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ThreadCase;
// without it a row is printed as raw bytes.
void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

class ThreadBound : public ::testing::TestWithParam<ThreadCase> {};

// With 8 processors to use.
TEST_P(ThreadBound, CapsToTheProcessorsAndRefusesWhatIsNoCount)
{
    const ThreadCase& c = GetParam();
    const cli::ThreadCount got = cli::chooseThreads(c.option, c.environment, 8);
    // A count of 0 is expected both when nothing was asked for and when the input was refused;
    // only the error text tells them apart.
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(got.note, c.note);
    EXPECT_EQ(got.error, c.error);
}

// Without a name generator gtest numbers the cases by position, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ThreadBound,
    ::testing::Values(
        ThreadCase{"neither: the default", std::nullopt, nullptr, 0, "", ""},
        ThreadCase{"option", "3", nullptr, 3, "", ""},
        ThreadCase{"all processors", "8", nullptr, 8, "", ""},
        ThreadCase{"environment", std::nullopt, "2", 2, "", ""},
        ThreadCase{"the option wins over a bad environment", "5", "lots", 5, "", ""},
        ThreadCase{"above the processors", "100000", nullptr, 8,
                   "--threads 100000 is more than the 8 processors this process may use: using 8", ""},
        ThreadCase{"environment above the processors", std::nullopt, "9", 8,
                   "CORVANE_THREADS 9 is more than the 8 processors this process may use: using 8", ""},
        ThreadCase{"beyond any integer", "99999999999999999999", nullptr, 0, "",
                   "--threads needs a whole number of threads from 1, not '99999999999999999999'"},
        ThreadCase{"zero", "0", nullptr, 0, "", "--threads needs a whole number of threads from 1, not '0'"},
        ThreadCase{"negative", "-4", nullptr, 0, "", "--threads needs a whole number of threads from 1, not '-4'"},
        ThreadCase{"not a number", "four", nullptr, 0, "",
                   "--threads needs a whole number of threads from 1, not 'four'"},
        ThreadCase{"trailing text", "4x", nullptr, 0, "", "--threads needs a whole number of threads from 1, not '4x'"},
        ThreadCase{"empty", "", nullptr, 0, "", "--threads needs a whole number of threads from 1, not ''"},
        ThreadCase{"environment zero", std::nullopt, "0", 0, "",
                   "CORVANE_THREADS needs a whole number of threads from 1, not '0'"}));

TEST(CommandLineNumbers, WholeNumbersAndSizes)
{
    EXPECT_EQ(cli::parseInteger("42"), 42);
    EXPECT_EQ(cli::parseInteger("-7"), -7);
    EXPECT_EQ(cli::parseInteger("+7"), 7);
    // The whole string must be the number, so spaces at either end fail; the last entry exceeds 64
    // bits.
    for (const char* bad : {"", " 1", "1 ", "1.5", "0x10", "ten", "99999999999999999999"}) {
        EXPECT_EQ(cli::parseInteger(bad), std::nullopt) << bad;
    }
    const std::optional<cli::Size> size = cli::parseSize("1280x800");
    // Stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 1280);
    EXPECT_EQ(size->height, 800);
    EXPECT_TRUE(cli::parseSize("640X400"));
    for (const char* bad : {"", "x", "1280", "1280x", "x800", "0x800", "1280x0", "-1x5", "12 80x800",
                            "1280x800x2", "9999999999x1"}) {
        EXPECT_FALSE(cli::parseSize(bad)) << bad;
    }
}

TEST(CommandLineParse, OperandsOptionsAndTheEndMarker)
{
    const std::vector<cli::Option> known = {{"name", true, 'n'}, {"flag"}};
    // "-n" takes "x" from the next argument, "--name=y=z" splits at the first equals sign, and
    // after "--" even "--flag" is an operand.
    const cli::ParsedArguments parsed =
        cli::parseArguments({"a", "-n", "x", "--flag", "b", "--name=y=z", "--", "--flag", "-"}, known);
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.options.size(), 3u);
    EXPECT_EQ(parsed.options[0].name, "name");
    EXPECT_EQ(parsed.options[0].value, "x");
    EXPECT_EQ(parsed.options[1].name, "flag");
    EXPECT_EQ(parsed.options[2].value, "y=z");
    EXPECT_EQ(parsed.operands, (std::vector<std::string>{"a", "b", "--flag", "-"}));
    // The parser starts afresh each time: a second line is read on its own.
    EXPECT_EQ(cli::parseArguments({"-n"}, known).error, "option '-n' needs a value");
    EXPECT_EQ(cli::parseArguments({"--name"}, known).error, "option '--name' needs a value");
    EXPECT_EQ(cli::parseArguments({"-q"}, known).error, "unknown option '-q'");
    // Long names must match whole, and the message leaves out "=3".
    EXPECT_EQ(cli::parseArguments({"--names=3"}, known).error, "unknown option '--names'");
}

TEST(CommandLineText, VersionAndErrorLines)
{
    // rfind from position 0 can only match at the start, so the version itself stays free.
    EXPECT_EQ(cli::versionLine("corvane-world").rfind("corvane-world ", 0), 0u);
    EXPECT_EQ(cli::errorLine("corvane", "unknown option '-v'"), "corvane: unknown option '-v'; try 'corvane --help'");
}

TEST(CommandLineWorldFile, SaysWhyAPathCannotBeRead)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "corvane-cli-world-file";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "world.dat").string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is checked.
    std::ofstream(file) << "x";
    EXPECT_EQ(cli::worldFileProblem(file), "");
    EXPECT_EQ(cli::worldFileProblem(folder.string()), "it is a folder, not a world file");
    EXPECT_EQ(cli::worldFileProblem((folder / "missing.dat").string()), "No such file or directory");
    std::filesystem::remove_all(folder);
}

}  // namespace
