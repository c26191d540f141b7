#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlX11.h"

// The SDL window's messages: SDL's events translated into the window's
// messages, the timers the loop keeps, and the wait between them.

namespace platform {

// A timer set again restarts its period. A period of 0 counts as 1 ms, so
// the loop still sleeps between its messages.
void SdlWindow::setTimer(uint32_t id, uint32_t periodMilliseconds)
{
    killTimer(id);
    const auto period =
        std::chrono::steady_clock::duration(std::chrono::milliseconds(std::max<uint32_t>(periodMilliseconds, 1)));
    timers.push_back({id, period, std::chrono::steady_clock::now() + period});
}

void SdlWindow::killTimer(uint32_t id)
{
    std::erase_if(timers, [id](const RunningTimer& timer) { return timer.id == id; });
}

// One Timer message for a timer whose period has ended. Its next period
// ends a whole number of periods after the last, so the pace holds; periods
// a long frame has missed give no messages of their own: a late timer does
// not queue up behind itself.
bool SdlWindow::takeDueTimer(Message& message)
{
    const auto now = std::chrono::steady_clock::now();
    for (RunningTimer& timer : timers) {
        if (timer.due > now) {
            continue;
        }
        timer.due += timer.period;
        if (timer.due <= now) {
            timer.due = now + timer.period;
        }
        message = Message::of(MessageType::Timer);
        message.timerId = timer.id;
        return true;
    }
    return false;
}

// How long the loop may sleep before a timer is due, rounded up to whole
// milliseconds (SDL's wait counts in them); -1 without a timer.
int SdlWindow::millisecondsToNextTimer() const
{
    if (timers.empty()) {
        return -1;
    }
    auto next = timers.front().due;
    for (const RunningTimer& timer : timers) {
        next = std::min(next, timer.due);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    return int(std::max<int64_t>(0, left.count()));
}

void SdlWindow::invalidate()
{
    invalid = true;
}

void SdlWindow::queue(MessageType type, int32_t virtualKey, uint32_t modifiers)
{
    Message message;
    message.type = type;
    message.virtualKey = virtualKey;
    message.modifiers = modifiers;
    waiting.push_back(message);
}

void SdlWindow::translateKey(const SDL_Event& event)
{
    if (const int32_t key = virtualKeyFor(event.key.keysym.sym); key != 0) {
        queue(event.type == SDL_KEYDOWN ? MessageType::KeyDown : MessageType::KeyUp, key,
              modifiersFor(event.key.keysym.mod));
        waiting.back().repeat = event.key.repeat != 0;
    }
}

void SdlWindow::translateMouse(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.xrel != 0) {
            Message message;
            message.type = MessageType::MouseMove;
            message.motionX = event.motion.xrel;
            waiting.push_back(message);
        }
        return;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (event.button.button == SDL_BUTTON_LEFT) {
        queue(down ? MessageType::LeftButtonDown : MessageType::LeftButtonUp);
    } else if (event.button.button == SDL_BUTTON_RIGHT) {
        queue(down ? MessageType::RightButtonDown : MessageType::RightButtonUp);
    }
}

void SdlWindow::translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        destroy();   // the session asks the program to end: as a close
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            destroy();
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            clientResized(event.window.data1, event.window.data2);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            invalidate();
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        translateMouse(event);
        return;
    default:
        return;
    }
}

// A new client size: under ScaleMode::None the picture follows it and is
// erased to the background (the whole area is repainted, as a window of a
// redraw-on-resize class is); a scaled picture keeps its size.
void SdlWindow::clientResized(int32_t width, int32_t height)
{
    if (width == clientWidth && height == clientHeight) {
        return;
    }
    clientWidth = width;
    clientHeight = height;
    presentation.clientResized(width, height);
    invalidate();
    Message message;
    message.type = MessageType::Size;
    message.width = width;
    message.height = height;
    waiting.push_back(message);
}

// Messages already translated first; then whatever SDL has waiting; then
// a timer whose period has ended; a pending paint only once nothing else is
// waiting.
bool SdlWindow::peekMessage(Message& message)
{
    for (;;) {
        if (quitPosted) {
            message = Message();
            message.exitCode = quitCode;
            return true;
        }
        if (window != nullptr && x11WindowGone()) {
            // Another program destroyed the window: the end of the program,
            // as a close is.
            std::fprintf(stderr, "corvane: the window was destroyed by another program; ending\n");
            destroy();
            continue;
        }
        if (!waiting.empty()) {
            message = waiting.front();
            waiting.pop_front();
            return true;
        }
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            translate(event);
            continue;
        }
        if (window != nullptr && takeDueTimer(message)) {
            return true;
        }
        if (invalid && window != nullptr) {
            message = Message::of(MessageType::Paint);
            return true;
        }
        if (window == nullptr) {
            // The window is gone and nobody posted the quit message: end the
            // loop rather than sleep forever.
            message = Message();
            return true;
        }
        return false;
    }
}

// Until SDL has something or the next timer is due.
void SdlWindow::waitForMessage()
{
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, millisecondsToNextTimer()) != 0) {
        translate(event);
    }
}

void SdlWindow::dispatch(const Message& message)
{
    if (windowClass.procedure) {
        windowClass.procedure(message);
    }
}

void SdlWindow::postQuit(int32_t exitCode)
{
    quitPosted = true;
    quitCode = exitCode;
}

}  // namespace platform
