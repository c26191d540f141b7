/*
 * Checks how the host's settings come about: key names parsed into chords, config lines applied
 * over the defaults, paths that are no regular file, and the place where the config is looked for.
 * Line tests feed text to applyConfig through a string stream, then read both the changed Settings
 * and the list of problems it returns. The loadConfig tests use real paths instead and read the
 * message from stderr. Chords and lines are table-driven, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/Config.h"
#include "host/KeyBindings.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "support/TempFiles.h"

namespace {

using host::Binding;
using host::KeyBindings;
using host::KeyChord;
using host::Settings;
using platform::ModifierAlt;
using platform::ModifierCtrl;

// Counts up from VK_A, so key('W') is VK_A + 22. The offset is taken from 'A', so the letter must
// be a capital.
constexpr int32_t key(char letter) { return platform::VK_A + (letter - 'A'); }

TEST(KeyBindings, TheDefaultsAddLettersFullscreenQuitAndScreenshot)
{
    const KeyBindings keys;
    const Binding::Kind action = Binding::Kind::Action;
    // The second member is the action's number. F's 6 below is the same number that "bind Up =
    // sink" gives in GoodLinesSetTheWindowAndTheKeys.
    EXPECT_EQ(keys.find(key('W'), 0), (Binding{action, 2}));
    EXPECT_EQ(keys.find(key('S'), 0), (Binding{action, 1}));
    EXPECT_EQ(keys.find(key('A'), 0), (Binding{action, 3}));
    EXPECT_EQ(keys.find(key('D'), 0), (Binding{action, 4}));
    EXPECT_EQ(keys.find(key('R'), 0), (Binding{action, 5}));
    EXPECT_EQ(keys.find(key('F'), 0), (Binding{action, 6}));
    EXPECT_EQ(keys.find(platform::VK_F11, 0), (Binding{Binding::Kind::Fullscreen, 0}));
    EXPECT_EQ(keys.find(platform::VK_RETURN, ModifierAlt), (Binding{Binding::Kind::Fullscreen, 0}));
    EXPECT_EQ(keys.find(key('Q'), ModifierCtrl), (Binding{Binding::Kind::Quit, 0}));
    EXPECT_EQ(keys.find(platform::VK_SNAPSHOT, 0), (Binding{Binding::Kind::Screenshot, 0}));
    // Shift does not change a key; Ctrl and Alt make another one.
    EXPECT_EQ(keys.find(key('W'), platform::ModifierShift), (Binding{action, 2}));
    // An unbound chord gives an empty result that tests false. That differs from a key bound to
    // Kind::Nothing, which is found.
    EXPECT_FALSE(keys.find(key('W'), ModifierCtrl));
    EXPECT_FALSE(keys.find(key('Q'), 0));
    EXPECT_FALSE(keys.find(platform::VK_RETURN, 0));
    // The key table's own keys have no binding: they fall through to it.
    EXPECT_FALSE(keys.find(platform::VK_UP, 0));
}

// For a text that must be refused, chord stays empty and is not looked at.
struct ChordCase {
    const char* text;
    bool valid;
    KeyChord chord;
};

class KeyChordNames : public ::testing::TestWithParam<ChordCase> {};

TEST_P(KeyChordNames, ParseAsTheKeyTheyName)
{
    const ChordCase& c = GetParam();
    const std::optional<KeyChord> parsed = KeyBindings::parseChord(c.text);
    // Has to stop the test on a mismatch: the lines below dereference parsed, which is empty when
    // the text was refused.
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(parsed->virtualKey, c.chord.virtualKey) << c.text;
        EXPECT_EQ(parsed->modifiers, c.chord.modifiers) << c.text;
    }
}

// Names match in any case, and modifiers add up in front of one key. F0 and F13 lie just outside
// the range on either side, "WW" is two letters where one key is expected, and "Ctrl+" has a
// modifier but no key.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyChordNames,
    ::testing::Values(ChordCase{"W", true, {key('W'), 0}}, ChordCase{"w", true, {key('W'), 0}},
                      ChordCase{"7", true, {platform::VK_0 + 7, 0}}, ChordCase{"F1", true, {platform::VK_F1, 0}},
                      ChordCase{"f12", true, {platform::VK_F12, 0}}, ChordCase{"PageDown", true, {platform::VK_NEXT, 0}},
                      ChordCase{"PrintScreen", true, {platform::VK_SNAPSHOT, 0}},
                      ChordCase{"Ctrl+Q", true, {key('Q'), ModifierCtrl}},
                      ChordCase{"alt+enter", true, {platform::VK_RETURN, ModifierAlt}},
                      ChordCase{"Ctrl+Alt+Delete", true, {platform::VK_DELETE, ModifierCtrl | ModifierAlt}},
                      ChordCase{"F13", false, {}}, ChordCase{"F0", false, {}}, ChordCase{"WW", false, {}},
                      ChordCase{"Hyper+W", false, {}}, ChordCase{"Ctrl+", false, {}}, ChordCase{"", false, {}},
                      ChordCase{"+", false, {}}));

struct LineCase {
    const char* line;
    const char* problem;   // "" for a good line; otherwise a word the message holds
};

class ConfigLines : public ::testing::TestWithParam<LineCase> {};

// Each line after a good first one: a good line changes its setting, a bad one
// gets one message with its line number and changes nothing.
TEST_P(ConfigLines, ChangeTheirSettingOrSayWhatIsWrongAndKeepTheDefault)
{
    const LineCase& c = GetParam();
    std::istringstream text(std::string("# settings\nvsync = yes\n") + c.line + "\n");
    Settings settings;
    const std::vector<std::string> problems = host::applyConfig(text, settings);
    // Holds for good and bad rows alike: an error further down does not undo a line already
    // applied.
    EXPECT_TRUE(settings.window.vsync);
    const Settings defaults;
    // A good row is only checked for raising no problem. The values such lines set are compared in
    // GoodLinesSetTheWindowAndTheKeys.
    if (std::string(c.problem).empty()) {
        EXPECT_TRUE(problems.empty()) << c.line << ": " << (problems.empty() ? "" : problems[0]);
        return;
    }
    // Stops here on an empty list, since problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << c.line;
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(problems[0].rfind("line 3: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    EXPECT_EQ(settings.window.scale, defaults.window.scale);
    EXPECT_EQ(settings.window.fullscreen, defaults.window.fullscreen);
    EXPECT_EQ(settings.window.width, defaults.window.width);
    EXPECT_EQ(settings.mouseTurnPixels, defaults.mouseTurnPixels);
    // Catches a refused "bind W = fly" that would still have dropped or replaced W's default
    // binding.
    EXPECT_EQ(settings.keys.find(key('W'), 0), defaults.keys.find(key('W'), 0));
}

// The window rows miss a height, have a zero side, a side that is too large and a negative one,
// and all get the same hint about the form. "4px" shows that a number followed by other text is
// refused, not cut to 4.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigLines,
    ::testing::Values(LineCase{"scale = integer", ""}, LineCase{"  fullscreen=on   # at once", ""},
                      LineCase{"window = 1280x800", ""}, LineCase{"mouse-turn = 10", ""},
                      LineCase{"bind Ctrl+W = quit", ""}, LineCase{"", ""}, LineCase{"   # only a comment", ""},
                      LineCase{"scale = stretch", "stretch"}, LineCase{"fullscreen = maybe", "maybe"},
                      LineCase{"window = 1280", "WIDTHxHEIGHT"}, LineCase{"window = 0x800", "WIDTHxHEIGHT"},
                      LineCase{"window = 40000x800", "WIDTHxHEIGHT"}, LineCase{"window = -5x800", "WIDTHxHEIGHT"},
                      LineCase{"mouse-turn = 0", "mouse-turn"}, LineCase{"mouse-turn = 4px", "mouse-turn"},
                      LineCase{"bind W = fly", "fly"}, LineCase{"bind Hyper+W = quit", "Hyper+W"},
                      LineCase{"colour = blue", "unknown setting"}, LineCase{"scale integer", "name = value"},
                      LineCase{"bind = quit", "bind needs the key it binds"}));

// A config that is no regular file (a named pipe would block the window
// before it opens, a device would be read until memory runs out) or that
// cannot be read is named in one line; the defaults stay.
TEST(Config, ANamedPipeOrAFolderIsNamedAndTheDefaultsKept)
{
    const std::string pipe = testsupport::tempPath("corvane.conf");
    // Nothing ever opens this pipe for writing, so a loadConfig that simply opened it for reading
    // would wait here forever.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = testsupport::tempPath("folder.conf");
    std::filesystem::create_directory(folder);
    // The braced list needs the same pair type in each entry. That is why "/dev/zero" is wrapped
    // in std::string: left bare, it would make a pair of two pointers and the list would not
    // compile.
    for (const auto& [path, what] : {std::pair{pipe, "is a named pipe (FIFO), not a config file"},
                                     std::pair{folder, "is a folder, not a config file"},
                                     std::pair{std::string("/dev/zero"), "is a device, not a config file"}}) {
        Settings settings;
        ::testing::internal::CaptureStderr();
        host::loadConfig(path, settings);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Compares the whole output, so a second line or an extra word fails too.
        EXPECT_EQ(err, "corvane: " + path + ": " + what + "; the defaults are used\n");
        EXPECT_EQ(settings.window.vsync, Settings{}.window.vsync);
    }
}

// A value is echoed whole, its control characters shown: a NUL byte once cut the line.
TEST(Config, AValueWithANulByteIsEchoedWhole)
{
    const std::string path = testsupport::tempPath("nul.conf");
    // The length 12 counts the NUL byte; without it the string would end after "scale = a". The
    // stream is a temporary, so the file is written out and closed before loadConfig reads it.
    std::ofstream(path, std::ios::binary) << std::string("scale = a\0b\n", 12);
    Settings settings;
    ::testing::internal::CaptureStderr();
    host::loadConfig(path, settings);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The expected text holds a backslash, x00 and then b: four visible characters in place of the
    // NUL byte, with the rest of the value after them.
    EXPECT_NE(err.find("not \"a\\x00b\""), std::string::npos) << err;
}

TEST(Config, GoodLinesSetTheWindowAndTheKeys)
{
    std::istringstream text(
        "scale = none\nfullscreen = yes\nwindow = 1024x768\nmouse-turn = 6\nbind W = none\nbind Up = sink\n"
        "bind Alt+Q = screenshot\n");
    Settings settings;
    EXPECT_TRUE(host::applyConfig(text, settings).empty());
    EXPECT_EQ(settings.window.scale, platform::ScaleMode::None);
    EXPECT_TRUE(settings.window.fullscreen);
    EXPECT_EQ(settings.window.width, 1024);
    EXPECT_EQ(settings.window.height, 768);
    EXPECT_EQ(settings.mouseTurnPixels, 6);
    // "none" leaves W with a binding that does nothing. Were the binding removed instead, find
    // would come back empty.
    EXPECT_EQ(settings.keys.find(key('W'), 0), (Binding{Binding::Kind::Nothing, 0}));
    EXPECT_EQ(settings.keys.find(platform::VK_UP, 0), (Binding{Binding::Kind::Action, 6}));
    EXPECT_EQ(settings.keys.find(key('Q'), ModifierAlt), (Binding{Binding::Kind::Screenshot, 0}));
    EXPECT_EQ(settings.keys.find(key('S'), 0), (Binding{Binding::Kind::Action, 1}));   // untouched
}

TEST(Config, ThePathFollowsTheDesktopsConfigFolder)
{
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied before the first setenv, which may overwrite the text getenv points to. The pointers
    // serve afterwards only to tell an unset variable from an empty one.
    const std::string keepConfig = savedConfig != nullptr ? savedConfig : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keepHome = savedHome != nullptr ? savedHome : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    ::setenv("HOME", "/home/walker", 1);
    EXPECT_EQ(host::configPath(), "/tmp/xdg/corvane/corvane.conf");
    ::setenv("XDG_CONFIG_HOME", "", 1);   // unset or empty: the home folder's
    EXPECT_EQ(host::configPath(), "/home/walker/.config/corvane/corvane.conf");
    // Later tests in this process see the same environment, so both variables are put back, and
    // one that was unset is unset again. The checks above are EXPECTs, so a failed one still gets
    // here.
    savedConfig != nullptr ? ::setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    savedHome != nullptr ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
