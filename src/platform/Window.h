#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Letterbox.h"

namespace platform {

class PaintSurface;

// What a window tells its procedure, one message at a time on the loop's
// thread.
enum class MessageType {
    Create,           // during Window::create, before it returns
    Destroy,          // the window is going away (closed by the user or destroyed)
    Paint,            // the client area needs drawing: beginPaint ... endPaint
    Timer,            // a period of a timer set with setTimer has passed
    KeyDown,          // repeated while the key is held
    KeyUp,
    LeftButtonDown,
    LeftButtonUp,
    RightButtonDown,
    RightButtonUp,
    MouseMove,        // the pointer moved by motionX pixels across the client area
    Size,             // the client area changed size; it has been erased
    Quit,             // ends the loop; never dispatched
};

// The modifier keys held with a key message, as bits.
constexpr uint32_t ModifierShift = 1;
constexpr uint32_t ModifierCtrl = 2;
constexpr uint32_t ModifierAlt = 4;

struct Message {
    MessageType type = MessageType::Quit;
    int32_t virtualKey = 0;   // KeyDown, KeyUp: a code of VirtualKeys.h
    uint32_t modifiers = 0;   // KeyDown, KeyUp: Modifier* bits
    bool repeat = false;      // KeyDown: the window system's auto-repeat of a held key
    int32_t motionX = 0;      // MouseMove: pixels to the right (negative: left)
    uint32_t timerId = 0;     // Timer
    int32_t width = 0;        // Size: the new client size
    int32_t height = 0;
    int32_t exitCode = 0;     // Quit: the code given to postQuit

    // A message of this type and nothing else (Create, Destroy, Paint ...).
    static Message of(MessageType type)
    {
        Message message;
        message.type = type;
        return message;
    }
};

struct ClientSize {
    int32_t width = 0;
    int32_t height = 0;
};

using WindowProcedure = std::function<void(const Message&)>;

// What the window is registered with: the name desktop tools know it by,
// the colour that erases the client area, and the procedure that handles its
// messages.
struct WindowClass {
    std::string name;
    uint32_t background = 0xFFFFFF;   // 0xRRGGBB
    WindowProcedure procedure;
};

// One top-level window and its message loop, shaped after the desktop window
// system the host was first written for:
// - paints are merged: invalidate only marks the client area, and a single
//   Paint is handed out once no other message is waiting, so at most one
//   paint happens per pass of the loop however often it was invalidated;
// - a timer arrives as a Timer message, and a late timer does not queue up
//   behind itself (one pending Timer per timer at most);
// - closing the window destroys it: the procedure sees Destroy and is
//   expected to post the quit message that ends the loop.
class Window {
public:
    virtual ~Window() = default;

    virtual bool registerClass(const WindowClass& windowClass) = 0;
    // Creates the (hidden) window of the registered class; Create has been
    // dispatched when this returns true.
    virtual bool create(const std::string& title) = 0;
    // Places the window's outer rectangle, decorations included.
    virtual void move(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight) = 0;
    // Gives the client area a size, wherever the window is.
    virtual void resizeClient(int32_t width, int32_t height) = 0;
    // Desktop fullscreen (the display's own mode, no mode switch) or back to
    // the window it was.
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    // Whether presenting waits for the display's refresh; before create.
    virtual void setVsync(bool on) = 0;
    // Shows the window; its whole client area becomes invalid.
    virtual void show() = 0;
    // Dispatches a pending paint at once, outside the loop.
    virtual void update() = 0;
    virtual void destroy() = 0;

    virtual void setTimer(uint32_t id, uint32_t periodMilliseconds) = 0;
    virtual void killTimer(uint32_t id) = 0;
    // Marks the whole client area for painting without erasing it.
    virtual void invalidate() = 0;

    // The next message that is due now, without waiting: true with the
    // message (the quit message comes out as one of type Quit, with its
    // exitCode), false when nothing is due. A backend that a browser or
    // another caller's loop drives hands out only what is due and returns.
    virtual bool peekMessage(Message& message) = 0;
    // Sleeps until a message may be due: an event of the window system or
    // the end of a timer's period. Loops of their own call it between steps.
    virtual void waitForMessage() = 0;
    // Waits for the next message; false once the quit message arrives
    // (message.exitCode then holds its code).
    bool getMessage(Message& message)
    {
        while (!peekMessage(message)) {
            waitForMessage();
        }
        return message.type != MessageType::Quit;
    }
    virtual void dispatch(const Message& message) = 0;
    virtual void postQuit(int32_t exitCode) = 0;

    // What beginPaint hands out and how it reaches the screen. Under
    // ScaleMode::None the paint surface is the client area (erased to the
    // class background on a resize); otherwise it is a picture of the given
    // size, shown scaled nearest-neighbour to the drawable area, centred on
    // black (see letterbox). A window starts under None.
    virtual void setPresentation(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight) = 0;

    // Inside the procedure's handling of Paint: the surface to draw on,
    // valid until endPaint, which shows what was drawn.
    virtual PaintSurface& beginPaint() = 0;
    virtual void endPaint() = 0;
    virtual ClientSize clientSize() const = 0;
    // The client area in the display's pixels (larger than clientSize on a
    // high-DPI display).
    virtual ClientSize drawableSize() const = 0;

    // Tells the user of a failure; does nothing where no display can show it.
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    // Why the last registerClass or create failed.
    virtual std::string lastError() const = 0;
};

}  // namespace platform
