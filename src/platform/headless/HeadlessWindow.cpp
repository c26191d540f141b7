#include "platform/headless/HeadlessWindow.h"

#include "platform/Clock.h"

namespace platform {

namespace {

// The size a window has before it is moved; any size will do, as the host
// moves the window before it shows it.
constexpr int32_t initialClientWidth = 640;
constexpr int32_t initialClientHeight = 400;

}  // namespace

HeadlessWindow::HeadlessWindow() : HeadlessWindow(Decorations(), nullptr) {}

HeadlessWindow::HeadlessWindow(Decorations decorations, VirtualClock* clock)
    : decorations(decorations), clock(clock), clientArea(initialClientWidth, initialClientHeight)
{
    presentation.clientResized(initialClientWidth, initialClientHeight);
}

void HeadlessWindow::post(const Message& message)
{
    script.push_back({message, nullptr});
}

void HeadlessWindow::postProbe(std::function<void()> probe)
{
    script.push_back({Message(), std::move(probe)});
}

void HeadlessWindow::postIdle()
{
    script.push_back({Message(), nullptr, true});
}

void HeadlessWindow::postTimer(uint32_t id)
{
    Message message;
    message.type = MessageType::Timer;
    message.timerId = id;
    post(message);
}

void HeadlessWindow::postKey(int32_t virtualKey, bool down)
{
    postKey(virtualKey, down, 0);
}

void HeadlessWindow::postKey(int32_t virtualKey, bool down, uint32_t modifiers)
{
    Message message;
    message.type = down ? MessageType::KeyDown : MessageType::KeyUp;
    message.virtualKey = virtualKey;
    message.modifiers = modifiers;
    post(message);
}

void HeadlessWindow::postRightButton(bool down)
{
    Message message;
    message.type = down ? MessageType::RightButtonDown : MessageType::RightButtonUp;
    post(message);
}

void HeadlessWindow::postMouseMove(int32_t motionX)
{
    Message message;
    message.type = MessageType::MouseMove;
    message.motionX = motionX;
    post(message);
}

void HeadlessWindow::postClick()
{
    Message message;
    message.type = MessageType::LeftButtonDown;
    post(message);
    message.type = MessageType::LeftButtonUp;
    post(message);
}

void HeadlessWindow::postResize(int32_t clientWidth, int32_t clientHeight)
{
    Message message;
    message.type = MessageType::Size;
    message.width = clientWidth;
    message.height = clientHeight;
    post(message);
}

bool HeadlessWindow::registerClass(const WindowClass& registered)
{
    if (refuseClass) {
        error = "the class could not be registered";
        return false;
    }
    windowClass = registered;
    clientArea = MemorySurface(initialClientWidth, initialClientHeight, windowClass.background);
    presentation = Presentation(windowClass.background);
    presentation.clientResized(initialClientWidth, initialClientHeight);
    classRegistered = true;
    return true;
}

bool HeadlessWindow::create(const std::string& title)
{
    if (!classRegistered || refuseWindow) {
        error = classRegistered ? "the window could not be created" : "no class registered";
        return false;
    }
    windowTitle = title;
    created = true;
    open = true;
    dispatch(Message::of(MessageType::Create));
    return true;
}

void HeadlessWindow::move(int32_t, int32_t, int32_t outerWidth, int32_t outerHeight)
{
    resizeClient(outerWidth - decorations.left - decorations.right,
                 outerHeight - decorations.top - decorations.bottom);
}

// As a display would: the client area is erased, the picture follows it
// under ScaleMode::None, and the whole area is to be painted again.
void HeadlessWindow::resizeClient(int32_t width, int32_t height)
{
    clientArea.resize(width, height);
    presentation.clientResized(clientArea.width(), clientArea.height());
    invalidate();
}

void HeadlessWindow::setFullscreen(bool on)
{
    if (on == fullscreen) {
        return;
    }
    fullscreen = on;
    if (on) {
        windowedSize = clientSize();
        resizeClient(DesktopWidth, DesktopHeight);
    } else {
        resizeClient(windowedSize.width, windowedSize.height);
    }
}

void HeadlessWindow::setTimer(uint32_t id, uint32_t periodMilliseconds)
{
    timers[id] = periodMilliseconds;
}

void HeadlessWindow::killTimer(uint32_t id)
{
    timers.erase(id);
}

// Scripted messages first, in order; a pending paint once none is waiting,
// or before a timer tick or a probe; once the script is used up, the user
// closes the window.
bool HeadlessWindow::peekMessage(Message& message)
{
    for (;;) {
        if (quitMessage(message)) {
            return true;
        }
        // Time passes before a timer tick, before a probe looks at the
        // window and at an idle point, so the paint that the messages before
        // them asked for has happened by then; the messages in between arrive
        // at once.
        const bool idleNext = !script.empty() &&
                              (script.front().probe || script.front().idle ||
                               script.front().message.type == MessageType::Timer);
        if (!script.empty() && !(idleNext && paintPending())) {
            Step step = std::move(script.front());
            script.pop_front();
            if (step.idle) {
                return false;
            }
            if (step.probe) {
                step.probe();
                continue;
            }
            message = step.message;
            if (message.type == MessageType::Timer) {
                const auto timer = timers.find(message.timerId);
                if (timer == timers.end()) {
                    continue;   // a timer that is not set sends nothing
                }
                if (clock != nullptr) {
                    clock->advance(timer->second);
                }
            }
            if (message.type == MessageType::Size) {
                resizeClient(message.width, message.height);
            }
            return true;
        }
        if (paintPending()) {
            message = Message::of(MessageType::Paint);
            return true;
        }
        if (!open) {
            // Nobody posted the quit message and nothing is left to deliver:
            // end the loop rather than wait forever.
            message = Message();   // the quit message
            return true;
        }
        destroy();
    }
}

void HeadlessWindow::endPaint()
{
    presentation.showOn(clientArea);
    ++paints;
}

ClientSize HeadlessWindow::clientSize() const
{
    return {clientArea.width(), clientArea.height()};
}

std::string HeadlessWindow::lastError() const
{
    return error;
}

}  // namespace platform
