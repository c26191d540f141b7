#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "host/KeyBindings.h"
#include "platform/Letterbox.h"

namespace host {

// How the window shows the frame; the command line and the config file
// fill it.
struct WindowOptions {
    platform::ScaleMode scale = platform::ScaleMode::Fit;
    bool fullscreen = false;
    // The client area's first size; 0 x 0 is the default: 640 x 400, or
    // under ScaleMode::None the original placement (outer 640 x 436 at 100, 100).
    int32_t width = 0;
    int32_t height = 0;
    // Presents in step with the display (frames are still paced by the timer).
    bool vsync = false;
};

// Everything the config file sets.
struct Settings {
    WindowOptions window;
    KeyBindings keys;
    // Pixels of horizontal mouse motion, right button held, per turn step.
    int32_t mouseTurnPixels = 4;
    // Threads for the frames; 0 lets the window choose from the first
    // frames' times (not a config setting: CORVANE_THREADS).
    int32_t frameThreads = 0;
};

// $XDG_CONFIG_HOME/corvane/corvane.conf, else ~/.config/corvane/corvane.conf;
// empty when neither variable is set. On Windows %APPDATA%\corvane\corvane.conf.
std::string configPath();

// Applies the config text's lines to settings, one "name = value" or
// "bind KEY = ACTION" a line, "#" starting a comment. A bad line changes
// nothing; the result has one message per bad line, "line N: what is wrong".
std::vector<std::string> applyConfig(std::istream& text, Settings& settings);

// Applies the file at path, if there is one, telling each bad line on stderr
// as "corvane: PATH:N: what is wrong".
void loadConfig(const std::string& path, Settings& settings);

// "fit", "integer" or "none"; false otherwise.
bool parseScale(const std::string& value, platform::ScaleMode& mode);

// "1280x800" as a width and height from 1 to 32767; false otherwise.
bool parseSize(const std::string& text, int32_t& width, int32_t& height);

}  // namespace host
