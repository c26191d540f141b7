#pragma once

#include <cstdint>

namespace platform {

// The virtual-key codes that key messages carry. The engine's key table is
// written in these codes; each window backend maps its own key codes onto
// them, so the table never sees a window system's numbering.
constexpr int32_t VK_TAB = 0x09;
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_SPACE = 0x20;
constexpr int32_t VK_PRIOR = 0x21;   // Page Up
constexpr int32_t VK_NEXT = 0x22;    // Page Down
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_SNAPSHOT = 0x2C;   // Print Screen
constexpr int32_t VK_INSERT = 0x2D;
constexpr int32_t VK_DELETE = 0x2E;
constexpr int32_t VK_0 = 0x30;       // the digit keys 0 ... 9 are their characters
constexpr int32_t VK_9 = 0x39;
constexpr int32_t VK_A = 0x41;       // the letter keys A ... Z are their capitals
constexpr int32_t VK_Z = 0x5A;
constexpr int32_t VK_F1 = 0x70;      // F1 ... F12 run on without gaps
constexpr int32_t VK_F11 = 0x7A;
constexpr int32_t VK_F12 = 0x7B;

}  // namespace platform
