#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KeyScript.h"

struct RenderOptions {
    std::string world;   // the operands joined by single spaces
    int frames = 1;
    std::vector<KeyEvent> keys;
    std::string png;
    std::string pngDir;
    std::string depth;
    std::string trace;
    bool virtualClock = true;
    uint32_t startTick = 1000;             // --clock virtual:TICK: the tick count before the first frame
    bool timedemo = false;
    std::optional<std::string> threads;    // --threads N as given; checked with CORVANE_THREADS
    bool reference = false;
    int32_t width = 640;                   // --resolution=WxH
    int32_t height = 400;
    bool help = false;
    bool version = false;
};

// Parses corvane-render's arguments (without the program's name); a key
// script named with @FILE is read here. False with a message naming the bad
// option or value.
bool parseRenderOptions(const std::vector<std::string>& arguments, RenderOptions& options, std::string& error);
extern const char* const renderUsage;
