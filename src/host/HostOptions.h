#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// How the frame is fitted to the window: as large as fits keeping its
// shape, the largest whole multiple that fits, or 1:1 at its first place.
enum class ScaleMode { Fit, Integer, None };

// What corvane's command line asks for.
struct HostOptions {
    std::string world;                 // the operands joined by spaces; empty: Map.dat beside the program
    ScaleMode scale = ScaleMode::Fit;  // --scale=fit|integer|none
    bool fullscreen = false;           // --fullscreen
    int32_t windowWidth = 0;           // --window=WxH: the first client size; 0: the default
    int32_t windowHeight = 0;
    bool vsync = false;                // --vsync
    int32_t resolutionWidth = 640;     // --resolution=WxH: the frame the engine renders
    int32_t resolutionHeight = 400;
    bool followWindow = false;         // --resolution=window: the frame follows the client size
    std::optional<std::string> threads;  // --threads N as given; checked with CORVANE_THREADS
    bool help = false;
    bool version = false;
};

// Parses corvane's arguments (without the program's name). False with a
// message naming the bad option or value; the options parsed are then
// incomplete.
bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error);

extern const char* const hostUsage;

}  // namespace host
