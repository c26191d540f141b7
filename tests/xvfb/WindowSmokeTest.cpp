// The real SDL window under a virtual X server: it starts, desktop tools find
// it by class and by title, it shows a frame, F1 draws the statistics line,
// and closing it the way a window manager does ends the program with 0.
//
// Keys and the search go through xdotool, as a user's tools would. Pictures
// and the close message go through Xlib, loaded at run time so that this
// program links like every other test.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "io/WorldWriter.h"
#include "support/TestWorlds.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define CORVANE_HAVE_XLIB 1
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Starts a program with the given arguments and environment entries that
// replace those of the same name; its standard output and error go to
// outputFd when that is not -1. Open descriptors
// are inherited (a pipe has no close-on-exec flag unless asked for). The
// child is killed when the test program ends, however it ends, so no server
// or window outlives a crashed test.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            int outputFd = -1)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string inherited = *entry;
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        const bool replaced = std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                                          [&](const std::string& extra) { return extra.rfind(name, 0) == 0; });
        if (!replaced) {
            environment.push_back(inherited);
        }
    }
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // In the child: only calls that are safe between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127);   // the parent is already gone
    }
    if (outputFd != -1) {
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

// The exit code, or -1 when the process did not end in time (it is killed).
int waitForExit(pid_t pid, milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string capture(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

#ifdef CORVANE_HAVE_XLIB

// The few Xlib calls the test needs, from the shared library.
struct Xlib {
    void* library = dlopen("libX11.so.6", RTLD_NOW);
    template <typename F>
    F get(const char* name) const
    {
        return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
    decltype(&XOpenDisplay) openDisplay = get<decltype(&XOpenDisplay)>("XOpenDisplay");
    decltype(&XCloseDisplay) closeDisplay = get<decltype(&XCloseDisplay)>("XCloseDisplay");
    decltype(&XInternAtom) internAtom = get<decltype(&XInternAtom)>("XInternAtom");
    decltype(&XSendEvent) sendEvent = get<decltype(&XSendEvent)>("XSendEvent");
    decltype(&XFlush) flush = get<decltype(&XFlush)>("XFlush");
    decltype(&XGetImage) getImage = get<decltype(&XGetImage)>("XGetImage");
    decltype(&XGetWindowAttributes) getAttributes = get<decltype(&XGetWindowAttributes)>("XGetWindowAttributes");
    decltype(&XSetErrorHandler) setErrorHandler = get<decltype(&XSetErrorHandler)>("XSetErrorHandler");

    bool loaded() const
    {
        return openDisplay && closeDisplay && internAtom && sendEvent && flush && getImage && getAttributes &&
               setErrorHandler;
    }
    ~Xlib()
    {
        if (library != nullptr) {
            dlclose(library);
        }
    }
};

// The window's client area as 0xRRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

class WindowSmoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        }
        program = std::string(CORVANE_BINARY_DIR) + "/corvane";
        if (access(program.c_str(), X_OK) != 0) {
            GTEST_SKIP() << "the window program is not built (no SDL2)";
        }
        ASSERT_TRUE(onPath("xdotool")) << "xdotool is missing (scripts/setup installs it)";
        ASSERT_TRUE(xlib.loaded()) << "libX11.so.6 cannot be loaded";
        startServer();
    }

    void TearDown() override
    {
        if (display != nullptr) {
            xlib.closeDisplay(display);
        }
        if (corvane > 0) {
            kill(corvane, SIGKILL);
            waitpid(corvane, nullptr, 0);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitForExit(server, milliseconds(2000));
        }
    }

    // Xvfb picks a free display itself and writes its number to a pipe.
    void startServer()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int devNull = open("/dev/null", O_WRONLY);
        server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                        "tcp"},
                       {}, devNull);
        close(devNull);
        close(fds[1]);
        ASSERT_GT(server, 0);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, 5000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not report a display";
        displayName = ":" + number;
        display = xlib.openDisplay(displayName.c_str());
        ASSERT_NE(display, nullptr);
        // A window looked at while it is still being mapped or already going
        // away gives an X error; Xlib's default handler would end the test
        // program. The calls report failure instead.
        xlib.setErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    std::string xdotool(const std::string& arguments) const
    {
        return capture("DISPLAY=" + displayName + " xdotool " + arguments + " 2>/dev/null");
    }

    Picture picture(Window window) const
    {
        Picture result;
        XWindowAttributes attributes;
        if (xlib.getAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
            return result;
        }
        XImage* image = xlib.getImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                      AllPlanes, ZPixmap);
        if (image == nullptr) {
            return result;
        }
        result.width = attributes.width;
        result.height = attributes.height;
        for (int y = 0; y < result.height; ++y) {
            for (int x = 0; x < result.width; ++x) {
                result.pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        return result;
    }

    // What a window manager sends when the user clicks the close button.
    void askToClose(Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = xlib.internAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(xlib.internAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        xlib.sendEvent(display, window, False, NoEventMask, &event);
        xlib.flush(display);
    }

    Xlib xlib;
    std::string program;
    std::string displayName;
    Display* display = nullptr;
    pid_t server = -1;
    pid_t corvane = -1;
};

// The 24 x 190 pixel band where the statistics line starts, 10 pixels in from
// the frame's top-left corner.
std::vector<uint32_t> statisticsBand(const Picture& shot)
{
    const int originX = (shot.width - 640) / 2;
    const int originY = (shot.height - 400) / 2;
    std::vector<uint32_t> band;
    for (int y = originY + 10; y < originY + 23; ++y) {
        for (int x = originX + 10; x < originX + 200; ++x) {
            band.push_back(shot.at(x, y));
        }
    }
    return band;
}

TEST_F(WindowSmoke, ShowsAFrameDrawsStatisticsOnF1AndExitsZeroWhenClosed)
{
    // A 128 x 128 wall 100 units ahead, one texel per unit: it covers the
    // middle of the frame.
    io::WorldDescription world = testworld::minimal();
    world.textures = {testworld::texture(128, 128)};
    world.materials = {{10, {0}}};
    io::ZoneRecord zone{1, {}};
    zone.tiles.push_back(
        testworld::tile(2, 0, 1, {{{-64, 96, 100}, {64, 96, 100}, {64, -32, 100}, {-64, -32, 100}}}));
    world.zones = {zone};
    world.camera.position = {0, 32, 0};
    world.lightZones = {{1, 1.0, 0.0, 0.0, {}}};
    const std::string worldFile = testworld::writeTemp(world, "xvfb-wall.dat");

    const auto started = Clock::now();
    // Under the sanitizers the program's own leaks are checked by the host
    // tests; here the system's libraries (D-Bus, the X libraries SDL loads
    // and unloads) would report theirs, without symbols, as a failed exit.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakCheck =
        "ASAN_OPTIONS=" + std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
    corvane = spawn({program, worldFile}, {"DISPLAY=" + displayName, withoutLeakCheck});
    ASSERT_GT(corvane, 0);

    // Found by class and by title within a second, showing a frame that is
    // not all white.
    const auto deadline = started + milliseconds(1000);
    std::string byClass;
    Picture shot;
    bool framed = false;
    while (!framed && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(20));
        byClass = xdotool("search --class Corvane");
        if (byClass.empty()) {
            continue;
        }
        shot = picture(Window(std::stoul(byClass)));
        framed = shot.width >= 640 && shot.height >= 400 &&
                 shot.at(shot.width / 2, shot.height / 2) != 0xFFFFFF;
    }
    ASSERT_FALSE(byClass.empty()) << "no window of class Corvane within a second";
    ASSERT_TRUE(framed) << "no frame within a second";
    EXPECT_EQ(xdotool("search --name corvane_win32"), byClass);
    const Window window = Window(std::stoul(byClass));

    const std::vector<uint32_t> before = statisticsBand(shot);
    xdotool("key --window " + std::to_string(window) + " F1");
    bool statistics = false;
    for (int attempt = 0; attempt < 50 && !statistics; ++attempt) {
        std::this_thread::sleep_for(milliseconds(20));
        statistics = statisticsBand(picture(window)) != before;
    }
    EXPECT_TRUE(statistics) << "F1 did not change the statistics band";

    askToClose(window);
    const int code = waitForExit(corvane, milliseconds(5000));
    corvane = -1;
    EXPECT_EQ(code, 0);
}

#else

TEST(WindowSmoke, ShowsAFrameDrawsStatisticsOnF1AndExitsZeroWhenClosed)
{
    GTEST_SKIP() << "built without the Xlib headers (libx11-dev)";
}

#endif

}  // namespace
