#pragma once

#include <cstdint>

namespace platform {

// SDL's key codes (SDL_Keycode) as the virtual-key codes of the key table and
// of the host's bindings; keys neither can name give 0 and are not delivered.
int32_t virtualKeyFor(int32_t sdlKey);

// SDL's held modifiers (SDL_Keymod) as the Modifier* bits of a key message.
uint32_t modifiersFor(uint16_t held);

}  // namespace platform
