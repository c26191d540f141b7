/*
 * Keeps the window's state in flags and calls the window procedure directly, with no queue
 * between. Showing or invalidating marks a paint as due, update sends it, and beginPaint clears
 * the mark.
 */
#include "platform/InProcessWindow.h"

namespace platform {

void InProcessWindow::show()
{
    visible = true;
    invalid = true;
}

void InProcessWindow::update()
{
    if (!invalid || !open) {
        return;
    }
    // The mark stays set here, so a procedure that never calls beginPaint gets Paint again at the
    // next update.
    dispatch(Message::of(MessageType::Paint));
}

void InProcessWindow::destroy()
{
    if (!open) {
        return;
    }
    dispatch(Message::of(MessageType::Destroy));
    open = false;
    visible = false;
    stopTimers();
}

void InProcessWindow::dispatch(const Message& message)
{
    if (windowClass.procedure) {
        windowClass.procedure(message);
    }
}

void InProcessWindow::postQuit(int32_t exitCode)
{
    quitPosted = true;
    quitCode = exitCode;
}

bool InProcessWindow::quitMessage(Message& message) const
{
    if (!quitPosted) {
        return false;
    }
    // The posted flag is not cleared, so each later call reports the quit again, with the latest
    // exit code.
    message = Message();
    message.exitCode = quitCode;
    return true;
}

PaintSurface& InProcessWindow::beginPaint()
{
    invalid = false;
    return presentation.picture();
}

void InProcessWindow::setPresentation(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight)
{
    presentation.setMode(mode, pictureWidth, pictureHeight);
}

void InProcessWindow::messageBox(const std::string& text, const std::string& caption)
{
    messageBoxText = text;
    messageBoxCaption = caption;
}

}  // namespace platform
