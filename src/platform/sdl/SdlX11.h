#pragma once

struct SDL_Window;

namespace platform {

// What the window needs of X11 beyond SDL.
//
// What happens to the window's X11 connection when another program acts on
// it. Xlib's own handlers print several lines and end the process with 1;
// instead:
// - an error about the window itself (another client destroyed it, say
//   with XDestroyWindow, or a request SDL sent from another thread reached
//   the server after the window was closed) marks it gone, and every later
//   error (the window's teardown meeting its absence) is ignored, so the
//   program ends as if the window had been closed;
// - a lost connection (the X server killed the client, as xkill does, or
//   ended) ends the program at once with one line and 0, there being no
//   window left to end it through.
// Other errors go to the handler that was there before.
//
// The handlers go in before SDL starts its video: SDL keeps the handler it
// finds and puts it back before it closes its connections, where the last
// errors about a closed window are read.
void installX11Handlers();

// The window whose errors mean it is gone; on other window systems nothing.
void watchX11Window(SDL_Window* window);

// True once an error said the watched window no longer exists.
bool x11WindowGone();

// Whether the window is on an X server without a window manager (none
// announces itself on the root window). There, nobody acts on a request for
// fullscreen, and the window has to cover the display itself.
bool x11WithoutWindowManager(SDL_Window* window);

}  // namespace platform
