// The real SDL window under a virtual X server: it starts, desktop tools find
// it by class and by title, it shows a frame, F1 draws the statistics line,
// and closing it the way a window manager does ends the program with 0. The
// frame is scaled to the window's size and to fullscreen and back,
// PrintScreen saves it, Ctrl+Q quits, and another program destroying or
// enlarging the window ends nothing badly.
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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "picture/Png.h"
#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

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
    decltype(&XDestroyWindow) destroyWindow = get<decltype(&XDestroyWindow)>("XDestroyWindow");

    bool loaded() const
    {
        return openDisplay && closeDisplay && internAtom && sendEvent && flush && getImage && getAttributes &&
               setErrorHandler && destroyWindow;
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
    bool hasWhite() const { return std::find(pixels.begin(), pixels.end(), 0xFFFFFFu) != pixels.end(); }
    // Whether every pixel of row y has this colour.
    bool rowIs(int y, uint32_t colour) const
    {
        return std::all_of(pixels.begin() + y * width, pixels.begin() + (y + 1) * width,
                           [colour](uint32_t pixel) { return pixel == colour; });
    }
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
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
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
        server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1200x24", "-nolisten",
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

    // Starts the program on the world with the given options, its output
    // going to a file, with a config and pictures folder of the test's own;
    // the window, once it shows a frame of the expected size (0 when none
    // came within two seconds).
    Window start(const std::string& world, int width, int height, const std::vector<std::string>& options = {})
    {
        std::filesystem::create_directories(home / "config");
        std::filesystem::create_directories(pictures());
        const int log = open(logFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> line = options;
        line.insert(line.begin(), program);
        line.push_back(world);
        corvane = spawn(line,
                        {"DISPLAY=" + displayName, "XDG_CONFIG_HOME=" + (home / "config").string(),
                         "XDG_PICTURES_DIR=" + pictures().string(),
                         "ASAN_OPTIONS=" + std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") +
                             ":detect_leaks=0"},
                        log);
        close(log);
        Window window = 0;
        const auto deadline = Clock::now() + milliseconds(2000);
        while (window == 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(20));
            const std::string found = xdotool("search --class Corvane");
            if (!found.empty()) {
                window = Window(std::stoul(found));
            }
        }
        if (window == 0 || !waitFor(window, [&](const Picture& shot) {
                return shot.width == width && shot.height == height && shot.at(width / 2, height / 2) != 0xFFFFFF;
            })) {
            return 0;
        }
        return window;
    }

    // Polls the window's picture until the check holds (true) or two
    // seconds pass (false); the last picture stays in lastShot.
    template <typename Check>
    bool waitFor(Window window, Check check)
    {
        const auto deadline = Clock::now() + milliseconds(2000);
        while (Clock::now() < deadline) {
            lastShot = picture(window);
            if (!lastShot.pixels.empty() && check(lastShot)) {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
        return false;
    }

    std::filesystem::path pictures() const { return home / "pictures"; }
    std::string logFile() const { return (home / "output.txt").string(); }
    std::string output() const
    {
        std::ifstream file(logFile());
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    int exitCode()
    {
        const int code = waitForExit(corvane, milliseconds(5000));
        corvane = -1;
        return code;
    }

    Xlib xlib;
    std::filesystem::path home = std::filesystem::path(testing::TempDir()) /
                                 ("corvane-xvfb-" + std::to_string(getpid()) + "-" +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    Picture lastShot;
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

// A 128 x 128 wall 100 units ahead, one texel per unit: it covers the
// middle of the frame.
io::WorldDescription wallWorld()
{
    io::WorldDescription world = testworld::minimal();
    world.textures = {testworld::texture(128, 128)};
    world.materials = {{10, {0}}};
    io::ZoneRecord zone{1, {}};
    zone.tiles.push_back(
        testworld::tile(2, 0, 1, {{{-64, 96, 100}, {64, 96, 100}, {64, -32, 100}, {-64, -32, 100}}}));
    world.zones = {zone};
    world.camera.position = {0, 32, 0};
    world.lightZones = {{1, 1.0, 0.0, 0.0, {}}};
    return world;
}

TEST_F(WindowSmoke, ShowsAFrameDrawsStatisticsOnF1AndExitsZeroWhenClosed)
{
    const std::string worldFile = testworld::writeTemp(wallWorld(), "xvfb-wall.dat");

    const auto started = Clock::now();
    // Under the sanitizers the program's own leaks are checked by the host
    // tests; here the system's libraries (D-Bus, the X libraries SDL loads
    // and unloads) would report theirs, without symbols, as a failed exit.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakCheck =
        "ASAN_OPTIONS=" + std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
    std::filesystem::create_directories(home);
    const int log = open(logFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    corvane = spawn({program, worldFile}, {"DISPLAY=" + displayName, withoutLeakCheck}, log);
    close(log);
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
    EXPECT_EQ(exitCode(), 0) << output();
}

// Every pixel at (2x + i, 2y + j) is the pixel at (2x, 2y): the frame scaled
// twice, nearest-neighbour.
bool doubledExactly(const Picture& shot)
{
    for (int y = 0; y + 1 < shot.height; y += 2) {
        for (int x = 0; x + 1 < shot.width; x += 2) {
            const uint32_t pixel = shot.at(x, y);
            if (shot.at(x + 1, y) != pixel || shot.at(x, y + 1) != pixel || shot.at(x + 1, y + 1) != pixel) {
                return false;
            }
        }
    }
    return true;
}

std::string demoWorld() { return std::string(CORVANE_BINARY_DIR) + "/Map.dat"; }

TEST_F(WindowSmoke, ScalesToTheWindowGoesFullscreenAndBackAndQuitsOnCtrlQ)
{
    // The demo's frame has no white pixel: white would be the old fixed
    // placement's background.
    const Window window = start(demoWorld(), 640, 400);
    ASSERT_NE(window, 0u) << "no 640 x 400 frame within two seconds";
    EXPECT_FALSE(lastShot.hasWhite());
    const std::string id = std::to_string(window);
    // Xvfb's only OpenGL is a software one: the window surface presents, and
    // no OpenGL thread (llvmpipe starts one per core) runs in the process.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(corvane) + "/task")) {
        std::ifstream name(task.path() / "comm");
        std::string comm;
        std::getline(name, comm);
        EXPECT_EQ(comm.rfind("llvmpipe", 0), std::string::npos) << comm;
    }

    xdotool("windowmove " + id + " 0 0");
    xdotool("windowsize " + id + " 1280 800");
    EXPECT_TRUE(waitFor(window, [](const Picture& shot) {
        return shot.width == 1280 && shot.height == 800 && !shot.hasWhite() && doubledExactly(shot);
    })) << "the 1280 x 800 window does not show the frame doubled pixel for pixel without white";

    // The 1600 x 1200 display takes the 640 x 400 frame at 2.5 times, 1600 x
    // 1000, with black bars of 100 rows above and below (the frame's own
    // first rows are its outline's black top line).
    xdotool("key --window " + id + " F11");
    EXPECT_TRUE(waitFor(window, [](const Picture& shot) {
        return shot.width == 1600 && shot.height == 1200 && shot.rowIs(99, 0) && !shot.rowIs(105, 0) &&
               !shot.rowIs(1099, 0) && shot.rowIs(1100, 0);
    })) << "F11: " << lastShot.width << " x " << lastShot.height;
    EXPECT_FALSE(lastShot.hasWhite());
    xdotool("key --window " + id + " F11");
    EXPECT_TRUE(waitFor(window, [](const Picture& shot) { return shot.width == 1280 && shot.height == 800; }))
        << "F11 again: " << lastShot.width << " x " << lastShot.height;

    xdotool("key --window " + id + " ctrl+q");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(output().find("X Error"), std::string::npos) << output();
}

// With no window manager to place it, a first window larger than the
// frame is centred at its own size, not placed for 640 x 400 and grown off
// the screen.
TEST_F(WindowSmoke, ALargeFirstWindowIsCentredOnTheScreen)
{
    const Window window = start(demoWorld(), 1280, 800, {"--window=1280x800"});
    ASSERT_NE(window, 0u) << "no 1280 x 800 window within two seconds: " << output();
    const std::string geometry = xdotool("getwindowgeometry --shell " + std::to_string(window));
    EXPECT_NE(geometry.find("X=160\n"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Y=200\n"), std::string::npos) << geometry;
    xdotool("key --window " + std::to_string(window) + " ctrl+q");
    EXPECT_EQ(exitCode(), 0);
}

TEST_F(WindowSmoke, PrintScreenSavesTheFrameAsAPng)
{
    // A world without animation: the frame is the same in the window and in
    // the file.
    const Window window = start(testworld::writeTemp(wallWorld(), "xvfb-wall.dat"), 640, 400);
    ASSERT_NE(window, 0u);
    xdotool("key --window " + std::to_string(window) + " Print");
    std::filesystem::path saved;
    for (int attempt = 0; attempt < 100 && saved.empty(); ++attempt) {
        std::this_thread::sleep_for(milliseconds(20));
        for (const auto& entry : std::filesystem::directory_iterator(pictures())) {
            saved = entry.path();
        }
    }
    ASSERT_FALSE(saved.empty()) << "no file in the pictures folder: " << output();
    std::this_thread::sleep_for(milliseconds(100));   // written by the time it is told
    EXPECT_NE(output().find("saved the frame as " + saved.string()), std::string::npos) << output();
    const io::PngPicture png = io::readPng(saved.string(), io::PngRead::Rgb);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 400);
    // The window shows the frame one to one, its outline's top and left
    // lines over the first row and column.
    const Picture shot = picture(window);
    int differing = 0;
    for (int y = 1; y < 400; ++y) {
        for (int x = 1; x < 640; ++x) {
            const uint8_t* rgb = &png.pixels[(size_t(y) * 640 + size_t(x)) * 3];
            differing += shot.at(x, y) != (uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(shot.rowIs(0, 0));
    xdotool("key --window " + std::to_string(window) + " ctrl+q");
    EXPECT_EQ(exitCode(), 0);
}

TEST_F(WindowSmoke, AnotherProgramDestroyingTheWindowEndsItWithOneLineAndZero)
{
    const Window window = start(demoWorld(), 640, 400);
    ASSERT_NE(window, 0u);
    xlib.destroyWindow(display, window);
    xlib.flush(display);
    EXPECT_EQ(exitCode(), 0);
    const std::string text = output();
    EXPECT_EQ(text.find("X Error"), std::string::npos) << text;
    EXPECT_NE(text.find("corvane: the window was destroyed by another program"), std::string::npos) << text;
}

// A config that is a named pipe would block the program before its window
// opens (nothing ever writes to it); a folder was once ignored without a word.
// Either way the window opens on the defaults, and one line names the file.
struct OddConfig {
    const char* name;
    bool pipe;
    const char* what;
};

void PrintTo(const OddConfig& c, std::ostream* os) { *os << c.name; }

class WindowSmokeConfig : public WindowSmoke, public ::testing::WithParamInterface<OddConfig> {};

TEST_P(WindowSmokeConfig, IsNamedOnceAndTheWindowOpens)
{
    const std::filesystem::path config = home / "config" / "corvane" / "corvane.conf";
    std::filesystem::create_directories(config.parent_path());
    if (GetParam().pipe) {
        ASSERT_EQ(mkfifo(config.c_str(), 0600), 0);
    } else {
        std::filesystem::create_directory(config);
    }
    const Window window = start(demoWorld(), 640, 400);
    ASSERT_NE(window, 0u) << "no frame within two seconds: " << output();
    xdotool("key --window " + std::to_string(window) + " ctrl+q");
    EXPECT_EQ(exitCode(), 0);
    const std::string text = output();
    const std::string line = "corvane: " + config.string() + ": " + GetParam().what + "; the defaults are used\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(config.string()), text.rfind(config.string())) << "named once: " << text;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowSmokeConfig,
                         ::testing::Values(OddConfig{"NamedPipe", true, "is a named pipe (FIFO), not a config file"},
                                           OddConfig{"Folder", false, "is a folder, not a config file"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowSmoke, AWindowMadeHugeByAnotherProgramKeepsRunning)
{
    const Window window = start(demoWorld(), 640, 400);
    ASSERT_NE(window, 0u);
    const std::string id = std::to_string(window);
    xdotool("windowsize " + id + " 30000 30000");
    std::this_thread::sleep_for(milliseconds(500));
    ASSERT_EQ(waitpid(corvane, nullptr, WNOHANG), 0) << "the program ended: " << output();
    xdotool("windowsize " + id + " 640 400");
    EXPECT_TRUE(waitFor(window, [](const Picture& shot) {
        return shot.width == 640 && shot.height == 400 && !shot.hasWhite();
    }));
    xdotool("key --window " + id + " ctrl+q");
    EXPECT_EQ(exitCode(), 0);
    EXPECT_NE(output().find("30000 x 30000"), std::string::npos) << output();
}

#else

TEST(WindowSmoke, ShowsAFrameDrawsStatisticsOnF1AndExitsZeroWhenClosed)
{
    GTEST_SKIP() << "built without the Xlib headers (libx11-dev)";
}

#endif

}  // namespace
