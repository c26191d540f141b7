#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key script: "FRAME:down:KEY,FRAME:up:KEY,..." — key events delivered
// before the frame with that number (frames count from 0).
struct KeyEvent {
    int frame = 0;
    bool down = true;
    int32_t virtualKey = 0;
};

// Throws std::invalid_argument naming the bad entry.
std::vector<KeyEvent> parseKeyScript(const std::string& script);
// Up Down Left Right PageUp PageDown Delete End F1..F12; 0 when unknown.
int32_t virtualKeyNamed(const std::string& name);
