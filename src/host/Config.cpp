/*
 * Turns config text into Settings, one line at a time. loadConfig reads the whole file first and
 * hands it to applyConfig, which drops comments and blank lines, splits the rest at the equals
 * sign and passes both halves to applyLine. A problem travels back as text: applyLine words it,
 * applyConfig puts the line number in front, and loadConfig prints it. Lines take effect in order,
 * so a later scale line replaces an earlier one, and a bad line does not stop those after it.
 */
#include "host/Config.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/FileNames.h"
#include "platform/InputFile.h"

namespace host {

namespace {

// The window system's own limit on a side.
constexpr long MaxWindowSide = 32767;

// Carriage returns count as blanks, so a file with Windows line ends parses the same. For " fit\r"
// first is 1 and the last kept character is at 3, which gives a length of 3. Text of blanks alone
// has no first character and must return before the subtraction.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Matches whole lower-case words only; on is written just on a match, so the caller's flag
// survives a bad value.
bool parseSwitch(const std::string& value, bool& on)
{
    for (const char* yes : {"yes", "true", "on", "1"}) {
        if (value == yes) {
            on = true;
            return true;
        }
    }
    for (const char* no : {"no", "false", "off", "0"}) {
        if (value == no) {
            on = false;
            return true;
        }
    }
    return false;
}

// The first character must be a digit because strtol itself would accept leading blanks and a
// sign. A number too large for long comes back as LONG_MAX and fails the range test. number is
// written even on failure, so callers pass a local and copy it once the result is true.
bool parseWhole(const std::string& text, long low, long high, long& number)
{
    char* end = nullptr;
    number = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) && *end == '\0' && number >= low &&
           number <= high;
}

// One line's setting; the empty string when it was good, else what is wrong.
std::string applyLine(const std::string& name, const std::string& value, Settings& settings)
{
    if (name == "bind") {
        return "bind needs the key it binds: \"bind KEY = ACTION\", e.g. \"bind Q = quit\"";
    }
    // A prefix test: rfind from position 0 can match only there. "bind Q" leaves "Q", and trimming
    // again allows several blanks before the key.
    if (name.rfind("bind ", 0) == 0) {
        const std::string key = trimmed(name.substr(5));
        const std::optional<KeyChord> chord = KeyBindings::parseChord(key);
        if (!chord) {
            return "no key is called \"" + key + "\"";
        }
        // Key and action are both parsed before bind is called, so a bad action leaves the key's
        // present binding alone.
        const std::optional<Binding> binding = KeyBindings::parseBinding(value);
        if (!binding) {
            return "\"" + value + "\" is not an action (forward, backward, turn-left, turn-right, rise, sink, "
                   "statistics, fullscreen, quit, screenshot, none)";
        }
        settings.keys.bind(*chord, *binding);
        return "";
    }
    WindowOptions& window = settings.window;
    if (name == "scale") {
        return parseScale(value, window.scale) ? "" : "scale is fit, integer or none, not \"" + value + "\"";
    }
    if (name == "fullscreen" || name == "vsync") {
        bool& flag = name == "vsync" ? window.vsync : window.fullscreen;
        return parseSwitch(value, flag) ? "" : name + " is yes or no, not \"" + value + "\"";
    }
    if (name == "window") {
        return parseSize(value, window.width, window.height)
                   ? ""
                   : "window is WIDTHxHEIGHT (1 to 32767 each), not \"" + value + "\"";
    }
    if (name == "mouse-turn") {
        long pixels = 0;
        if (!parseWhole(value, 1, 1000, pixels)) {
            return "mouse-turn is pixels per turn step from 1 to 1000, not \"" + value + "\"";
        }
        settings.mouseTurnPixels = int32_t(pixels);
        return "";
    }
    return "unknown setting \"" + name + "\" (scale, fullscreen, window, vsync, mouse-turn, bind KEY)";
}

// The text with its control characters written as \xHH: a NUL byte in a
// value would otherwise end the line printed, and an escape code would be
// obeyed by the terminal.
std::string printable(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", unsigned(static_cast<unsigned char>(c)));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool parseScale(const std::string& value, platform::ScaleMode& mode)
{
    if (value == "fit") {
        mode = platform::ScaleMode::Fit;
    } else if (value == "integer") {
        mode = platform::ScaleMode::Integer;
    } else if (value == "none") {
        mode = platform::ScaleMode::None;
    } else {
        return false;
    }
    return true;
}

// Splits at the first x: "1280x800" gives 1280 and 800, while "1280x800x2" fails because "800x2"
// does not end after its digits. Both sides are checked before either output is written.
bool parseSize(const std::string& text, int32_t& width, int32_t& height)
{
    const size_t x = text.find('x');
    long w = 0;
    long h = 0;
    if (x == std::string::npos || !parseWhole(text.substr(0, x), 1, MaxWindowSide, w) ||
        !parseWhole(text.substr(x + 1), 1, MaxWindowSide, h)) {
        return false;
    }
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

std::vector<std::string> applyConfig(std::istream& text, Settings& settings)
{
    std::vector<std::string> problems;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        // The cut comes before the split, so a value can never contain "#". Without one, find
        // gives npos and substr keeps the whole line.
        const std::string content = trimmed(line.substr(0, line.find('#')));
        if (content.empty()) {
            continue;
        }
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            problems.push_back("line " + std::to_string(number) + ": expected \"name = value\", found \"" + content +
                               "\"");
            continue;
        }
        // Only the first equals sign separates; further ones stay in the value.
        const std::string problem =
            applyLine(trimmed(content.substr(0, equals)), trimmed(content.substr(equals + 1)), settings);
        if (!problem.empty()) {
            problems.push_back("line " + std::to_string(number) + ": " + problem);
        }
    }
    return problems;
}

void loadConfig(const std::string& path, Settings& settings)
{
    if (path.empty() || platform::nothingAt(path)) {
        return;   // no config file: the defaults
    }
    std::istringstream file;
    try {
        file.str(platform::readInputFile(path, platform::ConfigInput));
    } catch (const platform::InputFileError& e) {
        std::fprintf(stderr, "corvane: %s; the defaults are used\n", e.what());
        return;
    }
    // substr(5) removes exactly the "line " that applyConfig puts before each message, so the two
    // must change together. Messages quote the file's own text, hence printable.
    for (const std::string& problem : applyConfig(file, settings)) {
        // "line N: ..." becomes "PATH:N: ...", the form editors jump to.
        std::fprintf(stderr, "corvane: %s:%s\n", path.c_str(), printable(problem.substr(5)).c_str());
    }
}

}  // namespace host
