/*
 * Checks host::parseHostOptions through two tables, one of command lines it takes and one of
 * command lines it refuses. A good row pairs its arguments with the HostOptions they should give,
 * built by a small change to the defaults, and the test compares the two field by field. A bad row
 * pairs its arguments with the error text, word for word. The parser is called directly, so no
 * window and no world file play a part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostOptions.h"

namespace {

using host::HostOptions;
using platform::ScaleMode;

// What a good command line gives; fields not named keep their defaults.
struct GoodCase {
    const char* name;
    // The program's own name is not among them: the first string is already an option or a piece
    // of the path.
    std::vector<std::string> arguments;
    HostOptions expected;
};

// Takes a plain function pointer, which a lambda converts to as long as it captures nothing. The
// change starts from a default HostOptions, so a row names just what its arguments alter.
HostOptions with(void (*change)(HostOptions&))
{
    HostOptions options;
    change(options);
    return options;
}

// GoogleTest finds this by argument-dependent lookup and shows the row's name in its messages
// instead of the raw bytes. The names hold spaces and dashes, which test names may not, so the
// tests themselves go by their row numbers.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class HostOptionsGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(HostOptionsGood, GiveTheirFields)
{
    const GoodCase& c = GetParam();
    HostOptions got;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions(c.arguments, got, error)) << error;
    const HostOptions& want = c.expected;
    // The fields are compared one at a time, so a failure points at the field. A field added to
    // HostOptions needs its own line here, or a wrong value in it goes unnoticed.
    EXPECT_EQ(got.world, want.world);
    EXPECT_EQ(got.window.scale, want.window.scale);
    EXPECT_EQ(got.window.fullscreen, want.window.fullscreen);
    EXPECT_EQ(got.window.width, want.window.width);
    EXPECT_EQ(got.window.height, want.window.height);
    EXPECT_EQ(got.window.vsync, want.window.vsync);
    EXPECT_EQ(got.resolutionWidth, want.resolutionWidth);
    EXPECT_EQ(got.resolutionHeight, want.resolutionHeight);
    EXPECT_EQ(got.followWindow, want.followWindow);
    EXPECT_EQ(got.threads, want.threads);
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostOptionsGood,
    ::testing::Values(
        GoodCase{"nothing", {}, HostOptions()},
        GoodCase{"world", {"Map.dat"}, with([](HostOptions& o) { o.world = "Map.dat"; })},
        GoodCase{"path with spaces, unquoted", {"my", "big", "world.dat"},
                 with([](HostOptions& o) { o.world = "my big world.dat"; })},
        GoodCase{"path with spaces, quoted", {"my big world.dat"},
                 with([](HostOptions& o) { o.world = "my big world.dat"; })},
        GoodCase{"options around the path", {"--vsync", "my", "--scale", "integer", "world.dat", "--fullscreen"},
                 with([](HostOptions& o) {
                     o.world = "my world.dat";
                     o.window.vsync = true;
                     o.window.scale = platform::ScaleMode::Integer;
                     o.window.fullscreen = true;
                 })},
        GoodCase{"-- ends the options", {"--scale=none", "--", "--help", "-v"},
                 with([](HostOptions& o) {
                     // After the bare -- even --help and -v are pieces of the path, joined by one
                     // space as other pieces are; the -- itself is dropped.
                     o.world = "--help -v";
                     o.window.scale = platform::ScaleMode::None;
                 })},
        GoodCase{"--opt=value", {"--window=1024x768", "--resolution=1280x800", "--threads=3"},
                 with([](HostOptions& o) {
                     o.window.width = 1024;
                     o.window.height = 768;
                     o.resolutionWidth = 1280;
                     o.resolutionHeight = 800;
                     o.threads = "3";
                 })},
        GoodCase{"--opt value", {"--window", "1024x768", "--resolution", "320x200", "--threads", "3"},
                 with([](HostOptions& o) {
                     o.window.width = 1024;
                     o.window.height = 768;
                     o.resolutionWidth = 320;
                     o.resolutionHeight = 200;
                     o.threads = "3";
                 })},
        GoodCase{"resolution window", {"--resolution=window"}, with([](HostOptions& o) { o.followWindow = true; })},
        GoodCase{"the last resolution holds", {"--resolution=window", "--resolution=7680x4320"},
                 with([](HostOptions& o) {
                     // followWindow is left at its default: the later size takes back what
                     // --resolution=window had set.
                     o.resolutionWidth = 7680;
                     o.resolutionHeight = 4320;
                 })},
        GoodCase{"a shortened long name", {"--full", "--res=800x600"},
                 with([](HostOptions& o) {
                     // --full and --res each begin just one long name and are taken; --v in the
                     // other table begins two and is refused.
                     o.window.fullscreen = true;
                     o.resolutionWidth = 800;
                     o.resolutionHeight = 600;
                 })},
        GoodCase{"scale fit", {"--scale=fit"}, HostOptions()},
        GoodCase{"help", {"--help"}, with([](HostOptions& o) { o.help = true; })},
        GoodCase{"-h", {"-h"}, with([](HostOptions& o) { o.help = true; })},
        GoodCase{"version", {"--version"}, with([](HostOptions& o) { o.version = true; })}));

struct BadCase {
    std::vector<std::string> arguments;
    const char* error;
};

class HostOptionsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(HostOptionsBad, AreRefusedNamingTheOption)
{
    const BadCase& c = GetParam();
    HostOptions options;
    std::string error;
    EXPECT_FALSE(host::parseHostOptions(c.arguments, options, error));
    // The whole text is compared, so a reworded message in the parser means a changed row here.
    EXPECT_EQ(error, c.error);
}

// The sizes step just outside the limits: 316 and 199 fall short of 320x200, 7684 and 4321 pass
// 7680x4320. The table of good cases takes both limits themselves.
INSTANTIATE_TEST_SUITE_P(
    Table, HostOptionsBad,
    ::testing::Values(
        BadCase{{"-v"}, "unknown option '-v'"},
        BadCase{{"Map.dat", "--frames=3"}, "unknown option '--frames'"},
        BadCase{{"--v"}, "option '--v' is ambiguous (--version, --vsync)"},
        BadCase{{"--scale"}, "option '--scale' needs a value"},
        BadCase{{"--fullscreen=yes"}, "option '--fullscreen' takes no value"},
        BadCase{{"--scale=stretch"}, "--scale is fit, integer or none, not 'stretch'"},
        BadCase{{"--window=big"}, "--window is WxH (e.g. 1280x800, 1 to 32767 each), not 'big'"},
        BadCase{{"--window=0x400"}, "--window is WxH (e.g. 1280x800, 1 to 32767 each), not '0x400'"},
        BadCase{{"--window=40000x400"}, "--window is WxH (e.g. 1280x800, 1 to 32767 each), not '40000x400'"},
        BadCase{{"--resolution=1280"}, "--resolution is WxH (e.g. 1280x800) or window, not '1280'"},
        BadCase{{"--resolution=316x200"}, "the resolution 316x200 lies outside 320x200 to 7680x4320"},
        BadCase{{"--resolution=320x199"}, "the resolution 320x199 lies outside 320x200 to 7680x4320"},
        BadCase{{"--resolution=7684x4320"}, "the resolution 7684x4320 lies outside 320x200 to 7680x4320"},
        BadCase{{"--resolution=7680x4321"}, "the resolution 7680x4321 lies outside 320x200 to 7680x4320"}));

}  // namespace
