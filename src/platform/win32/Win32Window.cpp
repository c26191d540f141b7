/*
 * Carries the host's window requests to Win32 and keeps what is needed to undo them. registerClass
 * comes first, as create uses the class name and instance it stores; show, move, timers and
 * painting then act on the window handle. Messages reach the host through dispatch, which calls
 * the procedure given with the class. Text is UTF-8 on the host's side and UTF-16 on the system's,
 * converted at each call. A failed registration or creation leaves its reason in error.
 */
#include "platform/win32/Win32Window.h"

namespace platform {

namespace {

// The program's icon in its resources (corvane.rc).
constexpr WORD IconResource = 1000;
constexpr DWORD WindowedStyle = WS_OVERLAPPEDWINDOW;

// The first call only measures. As the byte count is passed, no terminator is counted, and empty
// text measures 0 and comes back empty.
std::wstring wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
    return text;
}

std::string utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // A length of -1 makes the count include the terminator: "abc" measures 4, so the string gets
    // 3 bytes and the terminator falls on its own closing zero. A failed measure (0) gives an
    // empty string.
    std::string bytes(size_t(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// The brush that erases the client area: the stock white one for white, as
// the class was first registered.
HBRUSH brushFor(uint32_t rgb)
{
    if (rgb == 0xFFFFFF) {
        return HBRUSH(GetStockObject(WHITE_BRUSH));
    }
    // A COLORREF holds red in its lowest byte, so the ends swap: 0x112233 becomes 0x00332211.
    return CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

}  // namespace

Win32Window::Win32Window() : presentation(MemorySurface::White) {}

Win32Window::~Win32Window()
{
    // The window goes before its class, which Windows refuses to unregister while a window of it
    // exists.
    if (window) {
        DestroyWindow(window);
    }
    if (!className.empty()) {
        UnregisterClassW(className.c_str(), instance);
    }
    if (background && background != GetStockObject(WHITE_BRUSH)) {
        DeleteObject(background);
    }
}

void Win32Window::rememberFailure(const char* what)
{
    // Read before any other call can overwrite the thread's last error.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and writes its address through this
    // argument, hence the cast; LocalFree below releases it. If no text is found, the pointer
    // stays null and the number is reported.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    error = std::string(what) + ": " + (text ? utf8(text) : "error " + std::to_string(code));
    // System messages end in a line break, which would split the line they are shown in.
    while (!error.empty() && (error.back() == '\n' || error.back() == '\r' || error.back() == ' ')) {
        error.pop_back();
    }
    LocalFree(text);
}

bool Win32Window::registerClass(const WindowClass& registered)
{
    windowClass = registered;
    instance = GetModuleHandleW(nullptr);
    background = brushFor(registered.background);
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.style = CS_HREDRAW | CS_VREDRAW;
    description.lpfnWndProc = procedureOf;
    description.hInstance = instance;
    description.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IconResource));
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));   // IDC_ARROW
    description.hbrBackground = background;
    const std::wstring name = wide(registered.name);
    description.lpszClassName = name.c_str();
    if (!RegisterClassExW(&description)) {
        rememberFailure("RegisterClassEx");
        return false;
    }
    // Set only on success: the destructor takes a non-empty name to mean there is a class to
    // unregister.
    className = name;
    return true;
}

// Creation runs WM_CREATE, which the procedure sees as Create before this returns.
bool Win32Window::create(const std::string& title)
{
    // The last argument hands this object to the window procedure, in the CREATESTRUCT of the
    // creation messages.
    window = CreateWindowExW(0, className.c_str(), wide(title).c_str(), WindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!window) {
        rememberFailure("CreateWindowEx");
        return false;
    }
    return true;
}

void Win32Window::move(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight)
{
    MoveWindow(window, x, y, outerWidth, outerHeight, TRUE);
}

// The outer size that gives this client size with the window's own frame,
// at the window's own DPI.
void Win32Window::resizeClient(int32_t width, int32_t height)
{
    RECT outer{0, 0, width, height};
    // The rectangle grows outwards from the client area, so left and top turn negative and the
    // size is a difference: borders of 8 around a width of 640 give -8 to 648, that is 656.
    AdjustWindowRectExForDpi(&outer, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE, 0, GetDpiForWindow(window));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Borderless over the whole monitor the window is on, without a mode
// switch; back, the window returns to where and how large it was.
void Win32Window::setFullscreen(bool on)
{
    // A repeated request must stop here: a second "on" would save the fullscreen placement and
    // style over the windowed ones.
    if (on == fullscreen || !window) {
        return;
    }
    if (on) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        windowed.length = sizeof windowed;
        // Both queries come before any change, so a failure leaves the window and the flag as they
        // were.
        if (!GetWindowPlacement(window, &windowed) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            return;
        }
        windowedStyle = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, (windowedStyle & ~LONG_PTR(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
        const RECT& area = monitor.rcMonitor;
        // rcMonitor is the whole monitor, taskbar included. SWP_FRAMECHANGED is what makes the new
        // style's frame take effect.
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        // The style returns before the placement, so that the restored rectangle applies to a
        // framed window; the last call moves nothing and only has the frame recalculated.
        SetWindowLongPtrW(window, GWL_STYLE, windowedStyle);
        SetWindowPlacement(window, &windowed);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    fullscreen = on;
}

// With the show command the program was started with (a shortcut's
// "minimised" or "maximised").
void Win32Window::show()
{
    ShowWindow(window, SW_SHOWDEFAULT);
    InvalidateRect(window, nullptr, FALSE);
}

void Win32Window::update()
{
    UpdateWindow(window);
    if (paintDue) {
        // Cleared before the dispatch, so a paint that falls due while this one runs is not lost.
        paintDue = false;
        Message paint;
        paint.type = MessageType::Paint;
        dispatch(paint);
    }
}

void Win32Window::destroy()
{
    if (window) {
        DestroyWindow(window);
    }
}

// Without a callback the ticks arrive as WM_TIMER messages; setting an id again replaces its timer
// and period.
void Win32Window::setTimer(uint32_t id, uint32_t periodMilliseconds) { SetTimer(window, id, periodMilliseconds, nullptr); }

void Win32Window::killTimer(uint32_t id)
{
    if (window) {
        KillTimer(window, id);
    }
}

void Win32Window::invalidate()
{
    if (window) {
        InvalidateRect(window, nullptr, FALSE);
    }
}

void Win32Window::postQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

void Win32Window::dispatch(const Message& message)
{
    if (windowClass.procedure) {
        windowClass.procedure(message);
    }
}

ClientSize Win32Window::clientSize() const
{
    RECT client{};
    if (!window || !GetClientRect(window, &client)) {
        return {};
    }
    return {client.right - client.left, client.bottom - client.top};
}

void Win32Window::messageBox(const std::string& text, const std::string& caption)
{
    // Returns only once the user closes the box. Its own message loop runs meanwhile, so the
    // window can still receive messages; with a null window the box simply has no owner.
    MessageBoxW(window, wide(text).c_str(), wide(caption).c_str(), MB_ICONERROR | MB_OK);
}

}  // namespace platform
