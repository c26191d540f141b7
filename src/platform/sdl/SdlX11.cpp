#include "platform/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Xlib's handlers take no user data, so what they need lives here: the one
// window this process has, and what became of it.
struct X11Watch {
    std::atomic<unsigned long> window{0};
    std::atomic<bool> gone{false};
    XErrorHandler previous = nullptr;
};

X11Watch& watch()
{
    static X11Watch state;
    return state;
}

// The X protocol's error codes for a window or drawable that does not exist.
constexpr unsigned char BadWindowCode = 3;
constexpr unsigned char BadDrawableCode = 9;

int onError(Display* display, XErrorEvent* error)
{
    X11Watch& state = watch();
    if (error->resourceid == state.window &&
        (error->error_code == BadWindowCode || error->error_code == BadDrawableCode)) {
        state.gone = true;
    }
    if (state.gone) {
        // The rest of the window's teardown meets the same absence: what was
        // made for it (its graphics context, say) went with it.
        return 0;
    }
    return state.previous != nullptr ? state.previous(display, error) : 0;
}

int onConnectionLost(Display*)
{
    std::fprintf(stderr, "corvane: the display connection was closed; ending\n");
    std::fflush(stderr);
    // Xlib ends the process itself once this returns; nothing of the
    // window's is left to tear down.
    std::_Exit(0);
}

// The window's X11 connection and id; false on any other window system.
bool x11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

// SDL loaded Xlib itself; its functions are taken from the same library
// (this only adds to its count, which the caller drops with dlclose).
void* loadedXlib()
{
    return dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
}

}  // namespace

bool x11WithoutWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    void* library = x11Info(window, info) ? loadedXlib() : nullptr;
    if (library == nullptr) {
        return false;
    }
    const auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(library, "XInternAtom"));
    const auto rootWindow = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(library, "XDefaultRootWindow"));
    const auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(library, "XGetWindowProperty"));
    const auto release = reinterpret_cast<decltype(&XFree)>(dlsym(library, "XFree"));
    bool none = false;
    if (internAtom != nullptr && rootWindow != nullptr && getProperty != nullptr && release != nullptr) {
        Display* display = info.info.x11.display;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        none = check == 0 || getProperty(display, rootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                         &format, &items, &after, &value) != 0 || items == 0;
        if (value != nullptr) {
            release(value);
        }
    }
    dlclose(library);
    return none;
}

// Xlib is loaded here before SDL loads it (the same library, so the same
// handlers); the handle stays open for the process's life, as SDL's does.
void installX11Handlers()
{
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return;   // no Xlib: SDL will not use X11 either
    }
    using SetError = XErrorHandler (*)(XErrorHandler);
    using SetConnection = XIOErrorHandler (*)(XIOErrorHandler);
    const auto setError = reinterpret_cast<SetError>(dlsym(library, "XSetErrorHandler"));
    const auto setConnection = reinterpret_cast<SetConnection>(dlsym(library, "XSetIOErrorHandler"));
    if (setError == nullptr || setConnection == nullptr) {
        return;
    }
    const XErrorHandler previous = setError(onError);
    if (previous != onError) {
        watch().previous = previous;   // installed twice, the first one's stays
    }
    setConnection(onConnectionLost);
}

void watchX11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (x11Info(window, info)) {
        watch().window = info.info.x11.window;
        watch().gone = false;
    }
}

bool x11WindowGone()
{
    return watch().gone;
}

}  // namespace platform
