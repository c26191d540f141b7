#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/Presentation.h"
#include "platform/Window.h"

namespace platform {

// The window on the desktop window system the host was first written for:
// a registered class with the program's icon (resource 1000), the arrow
// cursor and a background brush; WM_TIMER for timers; key messages whose
// wParam already is a code of VirtualKeys.h (those codes are this system's
// own, so keys pass through unmapped).
//
// The system's messages are turned into ours by the window procedure and
// queued; peekMessage hands them out in order. The system sends WM_PAINT
// only once its queue is empty and merges invalidations, and WM_TIMER does
// not pile up, which is just what the Window interface promises: the
// procedure validates the window and the next Paint is handed out once
// nothing else waits. Paints draw on the Presentation's picture, and
// endPaint copies it to the window through GDI: SetDIBitsToDevice where it
// lands one to one, StretchDIBits (nearest, no smoothing) where it is
// scaled, with black bars around it.
//
// The program is per-monitor DPI aware (its manifest says so), so every size
// here is in the display's pixels: clientSize and drawableSize are the same.
//
// Win32Window.cpp makes, places and sizes the window; Win32Window_events.cpp
// turns the system's messages into ours; Win32Window_present.cpp paints.
class Win32Window final : public Window {
public:
    Win32Window();
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    bool registerClass(const WindowClass& windowClass) override;
    bool create(const std::string& title) override;
    void move(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight) override;
    void resizeClient(int32_t width, int32_t height) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override { return fullscreen; }
    void setVsync(bool on) override { vsync = on; }
    void show() override;
    void update() override;
    void destroy() override;

    void setTimer(uint32_t id, uint32_t periodMilliseconds) override;
    void killTimer(uint32_t id) override;
    void invalidate() override;

    bool peekMessage(Message& message) override;
    void waitForMessage() override;
    void dispatch(const Message& message) override;
    void postQuit(int32_t exitCode) override;

    void setPresentation(ScaleMode mode, int32_t pictureWidth, int32_t pictureHeight) override;
    PaintSurface& beginPaint() override;
    void endPaint() override;
    ClientSize clientSize() const override;
    ClientSize drawableSize() const override { return clientSize(); }

    void messageBox(const std::string& text, const std::string& caption) override;
    std::string lastError() const override { return error; }

private:
    static LRESULT CALLBACK procedureOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void handleMouse(UINT message, LPARAM lParam);
    void paintReceived();
    void queue(const Message& message) { waiting.push_back(message); }
    void pumpSystemMessages();
    void rememberFailure(const char* what);
    void present(HDC dc);

    WindowClass windowClass;
    std::wstring className;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr;
    HWND window = nullptr;
    std::deque<Message> waiting;
    bool paintDue = false;
    bool quitSeen = false;
    int32_t quitCode = 0;
    bool fullscreen = false;
    WINDOWPLACEMENT windowed{};      // where the window was before fullscreen
    LONG_PTR windowedStyle = 0;
    bool vsync = false;
    bool turning = false;            // the right button is held
    int32_t lastMouseX = 0;
    Presentation presentation;
    std::string error;
};

}  // namespace platform
