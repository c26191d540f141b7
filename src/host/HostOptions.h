#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Config.h"

namespace host {

// What corvane's command line asks for.
struct HostOptions {
    std::string world;                 // the operands joined by spaces; empty: Map.dat beside the program
    // --scale=fit|integer|none, --fullscreen, --window=WxH, --vsync: on top
    // of what the config file set.
    WindowOptions window;
    int32_t resolutionWidth = 640;     // --resolution=WxH: the frame the engine renders
    int32_t resolutionHeight = 400;
    bool followWindow = false;         // --resolution=window: the frame follows the client size
    std::optional<std::string> threads;  // --threads N as given; checked with CORVANE_THREADS
    bool watch = false;                // --watch: the world made and loaded again when its file changes
    bool help = false;
    bool version = false;
};

// Parses corvane's arguments (without the program's name) into options,
// whose window part starts as the config file left it. False with a message
// naming the bad option or value; the options parsed are then incomplete.
bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error);

extern const char* const hostUsage;

}  // namespace host
