#include "platform/sdl/SdlKeys.h"

#include <SDL.h>

#include "platform/VirtualKeys.h"
#include "platform/Window.h"

namespace platform {

// SDL's key codes as the virtual-key codes of the key table and of the
// host's bindings; keys neither can name give 0 and are not delivered.
int32_t virtualKeyFor(int32_t key)
{
    switch (key) {
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_UP: return VK_UP;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    default: break;
    }
    // Each of these runs on without gaps in both numberings.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + int32_t(key - SDLK_F1);
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        return VK_A + int32_t(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return VK_0 + int32_t(key - SDLK_0);
    }
    return 0;
}

uint32_t modifiersFor(uint16_t held)
{
    return ((held & KMOD_SHIFT) != 0 ? ModifierShift : 0) | ((held & KMOD_CTRL) != 0 ? ModifierCtrl : 0) |
           ((held & KMOD_ALT) != 0 ? ModifierAlt : 0);
}

}  // namespace platform
