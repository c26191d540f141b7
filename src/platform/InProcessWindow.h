#pragma once

#include <cstdint>
#include <string>

#include "platform/Presentation.h"
#include "platform/Window.h"

namespace platform {

// What the windows share whose messages this program makes itself, instead
// of taking them from a display's queue (the headless window of tests and
// the browser page's window): the class's procedure, whether the window is
// open, shown and due a paint, the quit message once it is posted, the
// painted picture, and the last message box's text.
//
// Their peekMessage hands out the quit message first (quitMessage), and a
// pending paint (paintPending) before time passes.
class InProcessWindow : public Window {
public:
    void show() override;
    void update() override;
    void destroy() override;
    void invalidate() override { invalid = true; }
    void waitForMessage() override {}
    void dispatch(const Message& message) override;
    void postQuit(int32_t exitCode) override;
    PaintSurface& beginPaint() override;
    void setPresentation(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight) override;
    void messageBox(const std::string& text, const std::string& caption) override;

    const std::string& lastMessageBox() const { return messageBoxText; }
    const std::string& lastMessageBoxCaption() const { return messageBoxCaption; }

protected:
    // The quit message, once postQuit has been called.
    bool quitMessage(Message& message) const;
    bool paintPending() const { return invalid && visible; }
    // A destroyed window's timers tick no more.
    virtual void stopTimers() = 0;

    WindowClass windowClass;
    Presentation presentation;
    bool open = false;
    bool visible = false;
    bool invalid = false;

private:
    bool quitPosted = false;
    int32_t quitCode = 0;
    std::string messageBoxText;
    std::string messageBoxCaption;
};

}  // namespace platform
