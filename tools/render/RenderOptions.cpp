/*
 * Turns the command line into a RenderOptions. parseRenderOptions hands the arguments to
 * cli::applyArguments with a table of known options, and each parsed option comes back to apply,
 * which stores it or passes it to a parser for its value. Checks that involve more than one option
 * run afterwards, when all values are in. Failure at any stage returns false with a message in
 * error, and options may then be partly filled.
 */
#include "RenderOptions.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include "cli/CommandLine.h"
#include "platform/FileNames.h"
#include "platform/InputFile.h"

const char* const renderUsage =
    "usage: corvane-render [options] [--] WORLD\n"
    "Renders frames of a world file headlessly: the same loader and the same frame as the window.\n"
    "The arguments that are not options, joined by single spaces, are the world's path:\n"
    "a world file, or a painted plan (PNG) or rooms description (JSON), which is made into a\n"
    "world first as corvane-world sketch and rooms make it (their warnings on stderr).\n"
    "Options take their value as --opt=VALUE or --opt VALUE.\n"
    "\n"
    "  --frames N            frames to render (default 1; 0 = load and prepare only)\n"
    "  --keys SCRIPT         key events \"FRAME:down:KEY,FRAME:up:KEY,...\" delivered before that frame\n"
    "                        (frames count from 0; keys: Up Down Left Right PageUp PageDown Delete End F1..F12)\n"
    "  --keys @FILE          the key script read from FILE: entries separated by commas, spaces or\n"
    "                        line ends; # starts a comment to the end of its line\n"
    "  --png FILE            the last frame's frame buffer as an RGB PNG\n"
    "  --png-dir DIR         every frame as DIR/frame-NNNNN.png\n"
    "  --depth FILE          the last frame's depth buffer: width*height little-endian float32,\n"
    "                        top row first\n"
    "  --trace FILE          one JSON object per frame: frame, zone, pos, dir, tiles, surfaces,\n"
    "                        particles, sky, ms\n"
    "  --resolution WxH      render at W x H (default 640x400), from 320x200 to 7680x4320\n"
    "  --clock virtual|real  time source (default virtual: 10 ms per frame, identical runs)\n"
    "  --clock virtual:TICK  the virtual clock starting at tick TICK (0 to 4294967295) instead of\n"
    "                        1000, e.g. virtual:4294962296 crosses the 32-bit wrap after 500 frames\n"
    "  --timedemo            real clock, no output files; prints frames, seconds and fps on stderr\n"
    "  --threads N           threads for the light bake and the tiles (default: CORVANE_THREADS,\n"
    "                        else every core it may use, and never more); the picture never changes\n"
    "  --reference           the plain scalar span loop, kept for comparison (same picture)\n"
    "  --help, --version     print and exit\n"
    "\n"
    "Exit codes: 0 success, 255 world file cannot be opened, 254 loading failed, 1 any other error.\n";

namespace {

// The value is parsed as 64 bits and range-checked before it is narrowed, so 2147483648 is refused
// rather than wrapped into a negative int. Zero is valid. On failure frames keeps its earlier
// value.
bool parseFrames(const std::string& value, int& frames, std::string& error)
{
    const std::optional<int64_t> number = cli::parseInteger(value);
    if (!number || *number < 0 || *number > std::numeric_limits<int>::max()) {
        error = "--frames needs a whole number from 0, not '" + value + "'";
        return false;
    }
    frames = int(*number);
    return true;
}

// Accepts three forms. Plain "virtual" and "real" set only the clock kind and leave startTick as
// it was; "virtual:TICK" sets both. Nothing in options changes when the value is refused.
bool parseClock(const std::string& value, RenderOptions& options, std::string& error)
{
    const std::string virtualPrefix = "virtual:";
    if (value == "virtual" || value == "real") {
        options.virtualClock = value == "virtual";
        return true;
    }
    // compare looks at no more characters than value has, so a shorter text such as "virt" is
    // simply unequal and falls through to the error.
    if (value.compare(0, virtualPrefix.size(), virtualPrefix) == 0) {
        const std::string tick = value.substr(virtualPrefix.size());
        const std::optional<int64_t> number = cli::parseInteger(tick);
        // The upper bound is inclusive, so the cast below loses nothing. A leading plus is refused
        // separately, whatever parseInteger makes of it. A bad tick such as "virtual:-1" or
        // "virtual:+5" leaves this block and gets the same message as an unknown clock name.
        if (number && *number >= 0 && *number <= std::numeric_limits<uint32_t>::max() && tick[0] != '+') {
            options.virtualClock = true;
            options.startTick = uint32_t(*number);
            return true;
        }
    }
    error = "--clock is virtual, virtual:TICK (TICK from 0 to 4294967295) or real, not '" + value + "'";
    return false;
}

// "@FILE" names a file that holds the script; anything else is the script.
bool parseKeys(const std::string& value, std::vector<KeyEvent>& keys, std::string& error)
{
    // The empty test comes first so that value[0] is read only when there is a character. An empty
    // value goes to parseKeyScript like any inline script.
    if (value.empty() || value[0] != '@') {
        return parseKeyScript(value, keys, error);
    }
    const std::string path = value.substr(1);
    std::string script;
    try {
        script = platform::readInputFile(path, platform::KeyScriptInput);
    } catch (const platform::InputFileError& e) {
        // Only InputFileError becomes a refusal; another kind of exception would pass through to
        // the caller.
        error = std::string("key script ") + e.what();
        return false;
    }
    if (!parseKeyScript(script, keys, error)) {
        // The parser's message names the bad entry but not where the script came from, so the path
        // is put in front of it.
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Stores one parsed option. Values that can be malformed go to a parser whose result is returned;
// the others are copied as text or set a flag and reach the final true. A name with no branch here
// also returns true and has no effect, so a new option needs a branch here as well as a row in the
// table of parseRenderOptions.
bool apply(const cli::ParsedOption& option, RenderOptions& options, std::string& error)
{
    const std::string& name = option.name;
    const std::string& value = option.value;
    if (name == "frames") {
        return parseFrames(value, options.frames, error);
    }
    if (name == "keys") {
        return parseKeys(value, options.keys, error);
    }
    if (name == "clock") {
        return parseClock(value, options, error);
    }
    if (name == "resolution") {
        cli::Size size;
        if (!cli::parseResolution(value, size, error)) {
            return false;
        }
        // Copied only after a successful parse, so a refused size leaves the width and height
        // already in options.
        options.width = size.width;
        options.height = size.height;
        return true;
    }
    if (name == "png") {
        options.png = value;
    } else if (name == "png-dir") {
        options.pngDir = value;
    } else if (name == "depth") {
        options.depth = value;
    } else if (name == "trace") {
        options.trace = value;
    } else if (name == "threads") {
        // Kept as text and not checked here, so a malformed number is not refused at this point.
        options.threads = value;
    } else if (name == "timedemo") {
        options.timedemo = true;
    } else if (name == "reference") {
        options.reference = true;
    } else if (name == "help") {
        options.help = true;
    } else if (name == "version") {
        options.version = true;
    }
    return true;
}

}  // namespace

bool parseRenderOptions(const std::vector<std::string>& arguments, RenderOptions& options, std::string& error)
{
    // The second field is true for options that take a value; the flags leave it out or set it to
    // false. The third is a one-letter short form, which only help has. The names must match those
    // tested in apply.
    static const std::vector<cli::Option> known = {
        {"frames", true},  {"keys", true},       {"png", true},   {"png-dir", true},
        {"depth", true},   {"trace", true},      {"clock", true}, {"timedemo"},
        {"threads", true}, {"reference"},        {"resolution", true},
        {"help", false, 'h'}, {"version"},
    };
    const auto applyOne = [&options](const cli::ParsedOption& option, std::string& refusal) {
        return apply(option, options, refusal);
    };
    // Besides calling applyOne, this fills options.world from the arguments that are not options.
    if (!cli::applyArguments(arguments, known, applyOne, options.world, error)) {
        return false;
    }
    // Help and version requests need no world, so they pass with an empty path.
    if (options.world.empty() && !options.help && !options.version) {
        error = "no world file given";
        return false;
    }
    for (const auto& [name, file] : {std::pair{"--png", &options.png}, {"--depth", &options.depth},
                                     {"--trace", &options.trace}}) {
        // Written after the load, it would replace the world it was drawn from.
        std::error_code unrelated;
        // equivalent asks whether both paths lead to the same existing file, so "./a" and "a", or
        // a link to the world, are caught where comparing strings would miss them. With an
        // error_code it returns false instead of throwing when it cannot tell, for example when
        // the output does not exist yet, and that case is rightly let through.
        if (!file->empty() && std::filesystem::equivalent(platform::pathOf(*file), platform::pathOf(options.world), unrelated)) {
            error = std::string(name) + " " + *file + " is the world file itself; name another file to write";
            return false;
        }
    }
    // Done after all options are applied, so it wins in either order: "--timedemo --clock virtual"
    // still ends with the real clock.
    if (options.timedemo) {
        options.virtualClock = false;
    }
    return true;
}
