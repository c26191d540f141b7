#include "platform/win32/Win32Window.h"

#include <windowsx.h>

namespace platform {

namespace {

uint32_t heldModifiers()
{
    uint32_t held = 0;
    if (GetKeyState(VK_SHIFT) < 0) held |= ModifierShift;
    if (GetKeyState(VK_CONTROL) < 0) held |= ModifierCtrl;
    if (GetKeyState(VK_MENU) < 0) held |= ModifierAlt;
    return held;
}

Message ofType(MessageType type)
{
    Message message;
    message.type = type;
    return message;
}

}  // namespace

// The window's own object rides in its user data from the first message on.
LRESULT CALLBACK Win32Window::procedureOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(self));
        self->window = window;
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        dispatch(ofType(MessageType::Create));   // before create() returns, as the interface says
        return 0;
    case WM_DESTROY:
        queue(ofType(MessageType::Destroy));
        return 0;
    case WM_NCDESTROY:
        window = nullptr;
        break;
    case WM_PAINT:
        paintReceived();
        return 0;
    case WM_ERASEBKGND:
        // A scaled picture covers the client area with its bars: erasing it
        // white first would only flicker.
        if (presentation.mode() != ScaleMode::None) return 1;
        break;
    case WM_TIMER: {
        Message timer = ofType(MessageType::Timer);
        timer.timerId = uint32_t(wParam);
        queue(timer);
        return 0;
    }
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            Message size = ofType(MessageType::Size);
            size.width = GET_X_LPARAM(lParam);
            size.height = GET_Y_LPARAM(lParam);
            presentation.clientResized(size.width, size.height);
            queue(size);
        }
        return 0;
    case WM_DPICHANGED:
        // The system's own suggestion keeps the window's place on the new monitor.
        if (!fullscreen) {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (handleKey(message, wParam, lParam)) return 0;
        break;
    case WM_SYSCHAR:
        // Alt with a key of ours would beep for a menu there is not; Alt+Space
        // still opens the window menu.
        if (wParam != VK_SPACE) return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
        handleMouse(message, lParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Queues the key; true when the system should not see it too. Alt+F4 goes on
// to the default procedure, which closes the window; every other system key
// (F10, Alt+Enter) would wake a menu there is not.
bool Win32Window::handleKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    Message key = ofType(down ? MessageType::KeyDown : MessageType::KeyUp);
    key.virtualKey = int32_t(wParam);
    key.modifiers = heldModifiers();
    key.repeat = down && (lParam & (LPARAM(1) << 30)) != 0;   // the key was down before this message
    queue(key);
    const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    return !system || wParam != VK_F4;
}

// The right button turns: the window holds the mouse while it is down, so
// the motion goes on counting outside the window.
void Win32Window::handleMouse(UINT message, LPARAM lParam)
{
    const int32_t x = GET_X_LPARAM(lParam);
    switch (message) {
    case WM_LBUTTONDOWN: queue(ofType(MessageType::LeftButtonDown)); break;
    case WM_LBUTTONUP: queue(ofType(MessageType::LeftButtonUp)); break;
    case WM_RBUTTONDOWN:
        SetCapture(window);
        queue(ofType(MessageType::RightButtonDown));
        break;
    case WM_RBUTTONUP:
        ReleaseCapture();
        queue(ofType(MessageType::RightButtonUp));
        break;
    default:
        if (x != lastMouseX) {
            Message motion = ofType(MessageType::MouseMove);
            motion.motionX = x - lastMouseX;
            queue(motion);
        }
        break;
    }
    lastMouseX = x;
}

// The area is validated here, erased with the class brush where the system
// asks for it; what it shows is painted when the Paint is handed out.
void Win32Window::paintReceived()
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    paintDue = true;
}

void Win32Window::pumpSystemMessages()
{
    MSG message;
    while (!quitSeen && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitSeen = true;
            quitCode = int32_t(message.wParam);
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// What the system had queued comes first, the quit message after it, and a
// paint only when nothing else waits.
bool Win32Window::peekMessage(Message& message)
{
    if (waiting.empty()) {
        pumpSystemMessages();
    }
    if (!waiting.empty()) {
        message = waiting.front();
        waiting.pop_front();
        return true;
    }
    if (quitSeen) {
        message = ofType(MessageType::Quit);
        message.exitCode = quitCode;
        return true;
    }
    if (paintDue) {
        paintDue = false;
        message = ofType(MessageType::Paint);
        return true;
    }
    return false;
}

// Input already seen but not taken also ends the wait (MWMO_INPUTAVAILABLE).
void Win32Window::waitForMessage()
{
    if (!waiting.empty() || quitSeen || paintDue) {
        return;
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace platform
