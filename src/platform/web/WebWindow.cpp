#include "platform/web/WebWindow.h"

#include "platform/Clock.h"

namespace platform {

WebWindow::WebWindow(VirtualClock* clock) : clock(clock) {}

void WebWindow::postKey(int32_t virtualKey, bool down, uint32_t modifiers, bool repeat)
{
    Message message;
    message.type = down ? MessageType::KeyDown : MessageType::KeyUp;
    message.virtualKey = virtualKey;
    message.modifiers = modifiers;
    message.repeat = down && repeat;
    events.push_back(message);
}

void WebWindow::postButton(MessageType type)
{
    Message message;
    message.type = type;
    events.push_back(message);
}

void WebWindow::postMouseMove(int32_t motionX)
{
    Message message;
    message.type = MessageType::MouseMove;
    message.motionX = motionX;
    events.push_back(message);
}

void WebWindow::postResize(int32_t width, int32_t height, int32_t drawableWidth, int32_t drawableHeight)
{
    Message message;
    message.type = MessageType::Size;
    message.width = width;
    message.height = height;
    events.push_back(message);
    drawable = {drawableWidth, drawableHeight};
}

void WebWindow::postClose()
{
    destroy();
}

void WebWindow::postTimer(uint32_t id)
{
    Message message;
    message.type = MessageType::Timer;
    message.timerId = id;
    events.push_back(message);
}

void WebWindow::advanceTo(double milliseconds)
{
    now = milliseconds;
}

bool WebWindow::takePainted()
{
    const bool was = painted;
    painted = false;
    return was;
}

bool WebWindow::registerClass(const WindowClass& registered)
{
    windowClass = registered;
    presentation = Presentation(windowClass.background);
    presentation.clientResized(client.width, client.height);
    return true;
}

bool WebWindow::create(const std::string&)
{
    open = true;
    dispatch(Message::of(MessageType::Create));
    return true;
}

// The page decides where it is and how large: the host's placement is only
// a wish for the client size, which the page's own size overrides.
void WebWindow::move(int32_t, int32_t, int32_t, int32_t) {}

void WebWindow::resizeClient(int32_t, int32_t) {}

void WebWindow::setTimer(uint32_t id, uint32_t periodMilliseconds)
{
    timers[id] = Timer{periodMilliseconds, 0, false};
}

void WebWindow::killTimer(uint32_t id)
{
    timers.erase(id);
}

// The page's events first, in order (a pending paint goes before a posted
// Timer, as time passes between them); then a pending paint; then a tick
// for each period passed.
bool WebWindow::peekMessage(Message& message)
{
    for (;;) {
        if (quitMessage(message)) {
            return true;
        }
        if (!events.empty() && !(paintPending() && events.front().type == MessageType::Timer)) {
            message = events.front();
            events.pop_front();
            if (message.type == MessageType::Timer) {
                if (timers.count(message.timerId) == 0) {
                    continue;   // a timer that is not set sends nothing
                }
                deliverTick(message, message.timerId);
            }
            if (message.type == MessageType::Size) {
                client = {message.width, message.height};
                presentation.clientResized(client.width, client.height);
                invalid = true;
            }
            return true;
        }
        if (paintPending()) {
            message = Message::of(MessageType::Paint);
            return true;
        }
        return paced && dueTimer(message);
    }
}

// A timer's first period starts at the first time handed over after it was
// set; a backlog beyond the catch-up bound is dropped.
bool WebWindow::dueTimer(Message& message)
{
    for (auto& [id, timer] : timers) {
        if (!timer.started) {
            timer.started = true;
            timer.next = now + timer.period;
            continue;
        }
        if (now < timer.next) {
            continue;
        }
        if (now - timer.next > MaxCatchUpMilliseconds) {
            timer.next = now;
        }
        timer.next += timer.period;
        deliverTick(message, id);
        return true;
    }
    return false;
}

void WebWindow::deliverTick(Message& message, uint32_t id)
{
    message = Message::of(MessageType::Timer);
    message.timerId = id;
    if (clock != nullptr) {
        clock->advance(timers[id].period);
    }
}

// 0x00RRGGBB words to the bytes a canvas takes.
void WebWindow::endPaint()
{
    const MemorySurface& picture = presentation.picture();
    const size_t count = size_t(picture.width()) * size_t(picture.height());
    pictureRgba.resize(count * 4);
    const int32_t rowPixels = picture.pitch() / 4;
    uint8_t* out = pictureRgba.data();
    for (int32_t y = 0; y < picture.height(); ++y) {
        const uint32_t* row = picture.data() + size_t(y) * size_t(rowPixels);
        for (int32_t x = 0; x < picture.width(); ++x, out += 4) {
            out[0] = uint8_t(row[x] >> 16);
            out[1] = uint8_t(row[x] >> 8);
            out[2] = uint8_t(row[x]);
            out[3] = 255;
        }
    }
    painted = true;
}

}  // namespace platform
