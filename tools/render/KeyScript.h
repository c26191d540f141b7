#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key script: "FRAME:down:KEY,FRAME:up:KEY,..." — key events delivered
// before the frame with that number (frames count from 0). Entries are
// separated by commas, spaces or line ends; "#" starts a comment that runs
// to the end of its line, so a script kept in a file can explain its walk.
struct KeyEvent {
    int frame = 0;
    bool down = true;
    int32_t virtualKey = 0;
};

// The events in frame order (those of one frame in script order). False
// with a message naming the bad entry.
bool parseKeyScript(const std::string& script, std::vector<KeyEvent>& events, std::string& error);
// Up Down Left Right PageUp PageDown Delete End F1..F12; 0 when unknown.
int32_t virtualKeyNamed(const std::string& name);
