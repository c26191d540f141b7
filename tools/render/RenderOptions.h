#pragma once

#include <string>
#include <vector>

#include "KeyScript.h"

struct RenderOptions {
    std::string world;
    int frames = 1;
    std::vector<KeyEvent> keys;
    std::string png;
    std::string pngDir;
    std::string depth;
    std::string trace;
    bool virtualClock = true;
    bool timedemo = false;
    int threads = 0;  // 0: all cores
    bool reference = false;
    bool help = false;
};

// Throws std::invalid_argument with a message fit for the user.
RenderOptions parseRenderOptions(int argc, char** argv);
extern const char* const renderUsage;
