/*
 * Turns the argument list into a HostOptions and holds the help text. parseHostOptions hands
 * cli::applyArguments the table of known options and a callback; through it, apply stores a parsed
 * option in its field, leaving --resolution to parseResolution. Window settings that no option
 * names keep what the caller put there, so the config file's values show through. A refused value
 * comes back as false with a message in error.
 */
#include "host/HostOptions.h"

#include "cli/CommandLine.h"

namespace host {

// A printf format with two %s, filled in this order: the default world, then where settings and
// key bindings are kept. A literal percent sign added to the text must be written %%.
const char* const hostUsage =
    "Usage: corvane [options] [--] [WORLD]\n"
    "\n"
    "Opens a window and walks through the world file WORLD, rendered on the CPU.\n"
    "WORLD may also be a painted plan (PNG) or a rooms description (JSON): it is\n"
    "made into a world as corvane-world sketch and rooms make it, warnings on stderr.\n"
    "The arguments that are not options, joined by single spaces, are the path,\n"
    "so a path with spaces works quoted or not; after -- everything is the path.\n"
    "Default world: %s\n"
    "\n"
    "Options (--opt=VALUE and --opt VALUE both work):\n"
    "  --scale=fit|integer|none  fit the frame to the window keeping its shape (fit,\n"
    "                            the default), by whole multiples (integer), or not at\n"
    "                            all: 1:1 where the first paint put it, white around it\n"
    "  --fullscreen              start in desktop fullscreen\n"
    "  --window=WxH              the window's first client size\n"
    "  --vsync                   present in step with the display\n"
    "  --resolution=WxH          render the engine at W x H, from 320x200 to 7680x4320\n"
    "                            (default 640x400)\n"
    "  --resolution=window       render at the window's size, following it when it changes\n"
    "  --threads N               threads for the light-map bake and drawing (default:\n"
    "                            CORVANE_THREADS, else as many as pay off); at most the\n"
    "                            processors the program may use; the picture never changes\n"
    "  --watch                   make and load the world again whenever WORLD changes\n"
    "                            (the camera stays where it stands if its zone is still there)\n"
    "  --help, --version         print and exit\n"
    "\n"
    "Controls:\n"
    "  Up, Down / W, S    walk forward, backward\n"
    "  Left, Right / A, D turn left, right\n"
    "  Page Down / R      rise\n"
    "  Page Up / F        sink\n"
    "  right mouse button held: turn with the mouse\n"
    "  F1                 statistics line on, off\n"
    "  F11, Alt+Enter     fullscreen on, off\n"
    "  PrintScreen        save the frame as a PNG\n"
    "  Ctrl+Q, closing the window: quit\n"
    "Settings and key bindings: %s\n"
    "\n"
    "Exit codes: 0 closed, --help, --version; 255 the world file cannot be opened;\n"
    "254 loading failed; 1 a bad command line, no display, or the window or the frame\n"
    "buffer could not be created.\n";

namespace {

// WxH, or window: the frame follows the client size.
bool parseResolution(const std::string& value, HostOptions& options, std::string& error)
{
    if (value == "window") {
        options.followWindow = true;
        return true;
    }
    // The shape is tested first so that a value which is no size at all, such as "big", gets a
    // message that also offers window. A well-formed size refused further down is reported in
    // cli::parseResolution's own words.
    if (!cli::parseSize(value)) {
        error = "--resolution is WxH (e.g. 1280x800) or window, not '" + value + "'";
        return false;
    }
    // Parsed into a local, so a refused size leaves the options' resolution as it was.
    cli::Size size;
    if (!cli::parseResolution(value, size, error)) {
        return false;
    }
    // Cleared so that a size applied after --resolution=window wins: window, then 800x600, ends as
    // a fixed 800 by 600 frame.
    options.followWindow = false;
    options.resolutionWidth = size.width;
    options.resolutionHeight = size.height;
    return true;
}

// Stores one option; false only for a refused value. A name with no branch here falls through to
// true, so an option added to the table in parseHostOptions but not here would be accepted without
// effect.
bool apply(const cli::ParsedOption& option, HostOptions& options, std::string& error)
{
    const std::string& name = option.name;
    const std::string& value = option.value;
    if (name == "help") {
        options.help = true;
    } else if (name == "version") {
        options.version = true;
    } else if (name == "fullscreen") {
        options.window.fullscreen = true;
    } else if (name == "vsync") {
        options.window.vsync = true;
    } else if (name == "watch") {
        options.watch = true;
    } else if (name == "threads") {
        // Kept as text and not checked here, so a bad thread count does not make parsing fail.
        options.threads = value;
    } else if (name == "scale") {
        if (!parseScale(value, options.window.scale)) {
            error = "--scale is fit, integer or none, not '" + value + "'";
            return false;
        }
    } else if (name == "window") {
        if (!parseSize(value, options.window.width, options.window.height)) {
            error = "--window is WxH (e.g. 1280x800, 1 to 32767 each), not '" + value + "'";
            return false;
        }
    } else if (name == "resolution") {
        return parseResolution(value, options, error);
    }
    return true;
}

}  // namespace

bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error)
{
    // True marks the options whose value apply reads; the others are plain switches. The names
    // must match the strings compared in apply.
    static const std::vector<cli::Option> known = {
        {"help", false, 'h'},  {"version"},        {"scale", true},   {"fullscreen"},
        {"window", true},      {"vsync"},          {"resolution", true}, {"threads", true},
        {"watch"},
    };
    return cli::applyArguments(
        arguments, known,
        [&options](const cli::ParsedOption& option, std::string& refusal) { return apply(option, options, refusal); },
        options.world, error);
}

}  // namespace host
