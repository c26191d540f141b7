/*
 * Runs the host against a headless window and a virtual clock. A test first queues a script of
 * keys, timer ticks, clicks, resizes and probes on the window, then starts hostMain, which works
 * through the script in order and returns ExitClosed once it is used up. Checks about the running
 * state sit inside probes, because they must run between the events around them and not while the
 * script is being written. The failure and command-line tests need no script: they compare the
 * exit code, the captured output and whether a window was created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "host/Host.h"
#include "platform/Clock.h"
#include "platform/ExecutablePath.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace {

using platform::HeadlessWindow;
using platform::MemorySurface;

using hosttest::ScopedConfig;
using hosttest::wallWorld;

// The host's own lines on stderr (the engine may add progress lines).
int hostLines(const std::string& error)
{
    // Counts the prefix only at the start of the text or right after a newline, so "corvane: " in
    // the middle of another line adds nothing.
    int lines = 0;
    for (size_t at = error.find("corvane: "); at != std::string::npos; at = error.find("corvane: ", at + 1)) {
        lines += at == 0 || error[at - 1] == '\n';
    }
    return lines;
}

// The client area of a 640 x 436 window without decorations: the frame sits
// at (0, 18). These tests keep the window as it was first built
// (--scale=none); HostWindowTest looks at the scaled window.
constexpr int32_t frameTop = 18;

// Holds what a run needs, set up anew for each test, and the pair of helpers that measure
// movement: mark() stores a starting point and expectMoved() compares with the latest one. Both
// only queue a probe, so their place among the post calls decides when they act.
class HostTest : public ::testing::Test {
protected:
    // The first member, so the environment points to the test's own folder before the others are
    // built and until they are gone.
    ScopedConfig config{"scale = none\n"};
    int run() { return host::hostMain({worldFile}, window); }

    static Vec eye() { return Camera::instance()->getPosition(); }
    static Engine& engine() { return *Canvas3D::instance()->engine; }

    // Marks the current eye and paint count; later checks compare with it.
    void mark()
    {
        // Read when the script gets here. Read directly in mark(), the eye and the paint count
        // would be those from before the host has started.
        window.postProbe([this] {
            marked = eye();
            markedPaints = window.paintCount();
        });
    }
    // After the paints that are due: the eye has moved by (0, dy, dz) since
    // the mark, with this many paints in between.
    void expectMoved(float dy, float dz, int32_t paints, const char* what)
    {
        // Copies the arguments, because expectMoved has long returned when the probe runs. Of the
        // text only the pointer is copied, so it must outlive the run, as a string literal does.
        window.postProbe([=, this] {
            EXPECT_FLOAT_EQ(eye().z - marked.z, dz) << what;
            EXPECT_NEAR(eye().y - marked.y, dy, 1.0f) << what;   // the head bob moves y by at most 1
            EXPECT_EQ(window.paintCount() - markedPaints, paints) << what;
        });
    }

    // Declared ahead of the window, which is handed its address. Members are destroyed in reverse
    // order, so the clock also outlives the window.
    platform::ScopedVirtualClock clock;
    HeadlessWindow window{HeadlessWindow::Decorations(), &*clock};
    std::string worldFile = testworld::writeTemp(wallWorld(), "host-wall.dat");
    Vec marked;
    int32_t markedPaints = 0;
};

TEST_F(HostTest, OpensTheWindowAndPaintsTheFirstFrameAtOnce)
{
    // The only entry in the script: no tick comes before it, so the one paint it counts is the one
    // made on opening.
    window.postProbe([this] {
        EXPECT_EQ(window.registeredClass().name, "Corvane");
        EXPECT_EQ(window.registeredClass().background, MemorySurface::White);
        EXPECT_EQ(window.title(), "corvane_win32");
        EXPECT_EQ(window.clientSize().width, 640);
        EXPECT_EQ(window.clientSize().height, 436);
        EXPECT_TRUE(window.timerIsSet(host::FrameTimerId));
        EXPECT_EQ(window.paintCount(), 1);
        // The wall fills the frame's centre; the outline's top row is black.
        EXPECT_NE(window.client().pixel(320, frameTop + 200), MemorySurface::White);
        // The frame's first row is 18. The outline lies on it, and row 17 just above still shows
        // the white background.
        EXPECT_EQ(window.client().pixel(320, frameTop), MemorySurface::Black);
        EXPECT_EQ(window.client().pixel(320, frameTop - 1), MemorySurface::White);
    });
    EXPECT_EQ(run(), host::ExitClosed);
    // Once the run is over the host has closed the window and stopped its frame timer as well.
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.timerIsSet(host::FrameTimerId));
}

TEST_F(HostTest, ATimerThenAPaintRendersOneFrame)
{
    // Both checks below count from this mark, so their numbers add up: 20 units and 1 paint after
    // the first tick, 40 and 2 after the merged requests.
    mark();
    window.postKey(platform::VK_UP, true);   // switches walking on; no frame yet
    expectMoved(0, 0, 0, "key-down alone");
    window.postTimer(host::FrameTimerId);
    expectMoved(0, 20, 1, "one timer");
    // A tick, a key that asks for a frame at once (F3) and a click before
    // the window gets to paint: their paints merge, one frame.
    window.postTimer(host::FrameTimerId);
    // Function keys are consecutive codes, so VK_F1 + 2 is F3.
    window.postKey(platform::VK_F1 + 2, true);
    window.postClick();
    expectMoved(0, 40, 2, "three requests, one paint");
    EXPECT_EQ(run(), host::ExitClosed);
}

// The loop as a browser drives it: each step handles what is due and
// returns, the next picks up where it stopped, and the frames are those a
// loop of its own draws.
TEST_F(HostTest, AStepHandlesWhatIsDueAndTheNextGoesOn)
{
    // Queued before the window is opened; postIdle marks where one step runs out of work. The
    // script thus falls into three parts: a key and one tick, two ticks, and nothing.
    window.postKey(platform::VK_UP, true);
    window.postTimer(host::FrameTimerId);
    window.postIdle();
    window.postTimer(host::FrameTimerId);
    window.postTimer(host::FrameTimerId);
    window.postIdle();
    Canvas3D& canvas = *Canvas3D::instance();
    ASSERT_TRUE(canvas.loadWorld(worldFile.c_str()));
    // hostMain is not used here, so the test loads the world itself and sets the scale in the
    // options directly.
    host::HostOptions options;
    options.window.scale = platform::ScaleMode::None;
    host::Host stepped(canvas, window, options);
    ASSERT_TRUE(stepped.openDisplay());
    ASSERT_TRUE(stepped.start());
    // Taken after start(), which has made the first paint, and before any scripted event has been
    // handled.
    const Vec start = eye();
    EXPECT_EQ(window.paintCount(), 1) << "the first paint";
    // Handles the key and one tick, then returns at the idle mark: one frame, 20 units.
    ASSERT_TRUE(stepped.step());
    EXPECT_EQ(window.paintCount(), 2);
    EXPECT_FLOAT_EQ(eye().z - start.z, 20);
    // Two ticks in one step still give a frame and a paint each: 2 + 2 paints, and 20 + 2 * 20 =
    // 60 units.
    ASSERT_TRUE(stepped.step());
    EXPECT_EQ(window.paintCount(), 4);
    EXPECT_FLOAT_EQ(eye().z - start.z, 60);
    EXPECT_FALSE(stepped.step()) << "the script is used up: the window closes";
    // Asking again after the end is allowed and gives the same answer.
    EXPECT_FALSE(stepped.step());
    EXPECT_EQ(stepped.exitCode(), host::ExitClosed);
    EXPECT_FALSE(window.isOpen());
}

TEST_F(HostTest, AMouseClickRepaintsWithoutANewFrame)
{
    // With Up held, any new frame would move the eye by 20. A paint with no movement therefore
    // means the finished picture was shown again.
    window.postKey(platform::VK_UP, true);
    mark();
    window.postClick();
    expectMoved(0, 0, 1, "click");
    EXPECT_EQ(run(), host::ExitClosed);
}

TEST_F(HostTest, F1DrawsTheStatisticsLineAtOnceAndItsKeyUpDoesNothing)
{
    // The statistics line starts 10 pixels in from the frame's top-left corner.
    auto statsRegion = [this] {
        // Covers rows 28 to 40 and columns 10 to 199 of the client area, read in a fixed order so
        // that two results can be compared as a whole.
        std::vector<uint32_t> pixels;
        for (int32_t y = frameTop + 10; y < frameTop + 23; ++y) {
            for (int32_t x = 10; x < 200; ++x) {
                pixels.push_back(window.client().pixel(x, y));
            }
        }
        return pixels;
    };
    std::vector<uint32_t> before;
    window.postKey(platform::VK_UP, true);
    // Captures by reference, which holds because run() at the end of this test works through the
    // script while the locals still exist.
    window.postProbe([&] { before = statsRegion(); });
    mark();
    window.postKey(platform::VK_F1, true);
    // No tick was posted, so the step and the paint can only come from the key itself.
    expectMoved(0, 20, 1, "F1 renders at once");
    window.postProbe([&] {
        EXPECT_TRUE(engine().statsVisible);
        EXPECT_NE(statsRegion(), before);
    });
    // A new mark, so that the release is measured alone: no frame, no repaint, and the line stays
    // on.
    mark();
    window.postKey(platform::VK_F1, false);
    expectMoved(0, 0, 0, "F1 key-up");
    window.postProbe([&] { EXPECT_TRUE(engine().statsVisible); });
    EXPECT_EQ(run(), host::ExitClosed);
}

// rendersAtOnce tells whether pressing the key draws a frame without waiting for a tick.
struct KeyCase {
    const char* name;
    int32_t virtualKey;
    bool rendersAtOnce;
};

class HostKeyTest : public HostTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HostKeyTest, KeyDownRendersAtOnceOnlyWhereTheTableSaysSo)
{
    const KeyCase key = GetParam();
    window.postKey(platform::VK_UP, true);   // any frame rendered shows as a step
    mark();
    window.postKey(key.virtualKey, true);
    // The release is part of the measured stretch, so a key that renders at once must do so on the
    // press or the release, but not on both.
    window.postKey(key.virtualKey, false);
    expectMoved(0, key.rendersAtOnce ? 20 : 0, key.rendersAtOnce ? 1 : 0, key.name);
    // None of these keys may switch the statistics line on; that is left to F1.
    window.postProbe([] { EXPECT_FALSE(engine().statsVisible); });
    EXPECT_EQ(run(), host::ExitClosed);
}

// Of these keys only F3 and F7 draw at once. The names also become the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, HostKeyTest,
    ::testing::Values(KeyCase{"F2", platform::VK_F1 + 1, false}, KeyCase{"F8", platform::VK_F1 + 7, false},
                      KeyCase{"F9", platform::VK_F1 + 8, false}, KeyCase{"F10", platform::VK_F1 + 9, false},
                      KeyCase{"Insert", platform::VK_INSERT, false}, KeyCase{"F12", platform::VK_F12, false},
                      KeyCase{"Delete", platform::VK_DELETE, false}, KeyCase{"End", platform::VK_END, false},
                      KeyCase{"Home", 0x24, false}, KeyCase{"F3", platform::VK_F1 + 2, true},
                      KeyCase{"F7", platform::VK_F1 + 6, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(HostTest, PageDownRaisesTheEyeAndPageUpLowersIt)
{
    mark();
    // VK_NEXT is Page Down and VK_PRIOR is Page Up.
    window.postKey(platform::VK_NEXT, true);
    window.postTimer(host::FrameTimerId);
    expectMoved(20, 0, 1, "Page Down held for one frame");
    window.postKey(platform::VK_NEXT, false);
    window.postTimer(host::FrameTimerId);
    // Measured from the same mark as the check before: a second paint but still 20 units, so the
    // release ended the movement.
    expectMoved(20, 0, 2, "Page Down released");
    // Starts again from the raised eye, so Page Up is expected at -20 and not at 0.
    mark();
    window.postKey(platform::VK_PRIOR, true);
    window.postTimer(host::FrameTimerId);
    expectMoved(-20, 0, 1, "Page Up held for one frame");
    EXPECT_EQ(run(), host::ExitClosed);
}

TEST_F(HostTest, HeldUpWalks20PerFrameThroughRepeatsAndStopsOnRelease)
{
    mark();
    window.postKey(platform::VK_UP, true);
    window.postTimer(host::FrameTimerId);
    // Repeats must not add up: four key-downs and three ticks make 3 * 20 = 60 units.
    window.postKey(platform::VK_UP, true);   // the window system's repeats
    window.postKey(platform::VK_UP, true);
    window.postTimer(host::FrameTimerId);
    window.postKey(platform::VK_UP, true);
    window.postTimer(host::FrameTimerId);
    expectMoved(0, 60, 3, "three frames held");
    // The opposite key while Up is held changes nothing.
    window.postKey(platform::VK_DOWN, true);
    window.postTimer(host::FrameTimerId);
    expectMoved(0, 80, 4, "Down pressed while Up held");
    window.postKey(platform::VK_UP, false);
    window.postTimer(host::FrameTimerId);
    window.postTimer(host::FrameTimerId);
    // Paints are counted from the one mark at the top: 3 held, 1 with both keys, 2 after the
    // release. The distance stays at 80, so Down does not take over when Up is let go.
    expectMoved(0, 80, 6, "released: two frames without a step although Down is still held");
    EXPECT_EQ(run(), host::ExitClosed);
}

TEST_F(HostTest, ResizingAfterTheFirstPaintKeepsTheFrameWhereItWas)
{
    // The script starts after the first paint, so the frame already has its place when the window
    // grows.
    window.postResize(800, 600);
    window.postProbe([this] {
        const Canvas3D& canvas = *Canvas3D::instance();
        EXPECT_EQ(canvas.originX, 0);
        EXPECT_EQ(canvas.originY, frameTop);
        // Still the width found at the first paint, not the new 800.
        EXPECT_EQ(canvas.clientWidth, 640);
        // The repaint after the erase drew the frame at its first place, with
        // its outline, and left the new area white.
        EXPECT_EQ(window.client().pixel(100, frameTop), MemorySurface::Black);
        // The frame covers columns 0 to 639, and its right outline is drawn just beyond them. At
        // the old window width this column was outside the client area.
        EXPECT_EQ(window.client().pixel(640, frameTop + 200), MemorySurface::Black);
        EXPECT_NE(window.client().pixel(320, frameTop + 200), MemorySurface::White);
        EXPECT_EQ(window.client().pixel(700, 300), MemorySurface::White);
        // Centred anew, the outline would run along row 100 and column 80.
        EXPECT_EQ(window.client().pixel(700, 100), MemorySurface::White);
        EXPECT_EQ(window.client().pixel(80, 450), MemorySurface::White);
    });
    EXPECT_EQ(run(), host::ExitClosed);
}

TEST(HostClientArea, TheFirstPaintCentresTheFrameInTheClientAreaItFinds)
{
    // Decorations that leave a client area of 632 x 402: the frame is cut by
    // four columns on each side and sits one row down.
    const ScopedConfig config("scale = none\n");
    platform::ScopedVirtualClock clock;
    // The borders come off the 640 x 436 window: 640 - 4 - 4 = 632 columns and 436 - 30 - 4 = 402
    // rows.
    HeadlessWindow window(HeadlessWindow::Decorations{4, 30, 4, 4}, &*clock);
    const std::string world = testworld::writeTemp(wallWorld(), "host-client.dat");
    window.postProbe([&] {
        const Canvas3D& canvas = *Canvas3D::instance();
        // Half the difference to the 640 x 400 frame: (632 - 640) / 2 = -4 and (402 - 400) / 2 =
        // 1. A negative origin is kept as it is, not raised to 0.
        EXPECT_EQ(canvas.originX, -4);
        EXPECT_EQ(canvas.originY, 1);
        const MemorySurface& client = window.client();
        EXPECT_EQ(client.pixel(300, 0), MemorySurface::White);
        EXPECT_EQ(client.pixel(0, 1), MemorySurface::Black);     // top line
        EXPECT_EQ(client.pixel(631, 1), MemorySurface::Black);
        // 1 + 400 = 401 is also the last row of the client area, so the bottom line just fits.
        EXPECT_EQ(client.pixel(300, 401), MemorySurface::Black); // bottom line, one row below the frame
        EXPECT_NE(client.pixel(0, 200), MemorySurface::Black);   // the left and right lines are cut off
        EXPECT_NE(client.pixel(631, 200), MemorySurface::Black);
    });
    EXPECT_EQ(host::hostMain({world}, window), host::ExitClosed);
}

TEST(HostFailures, AMissingWorldFileGives255AndNoWindow)
{
    const ScopedConfig config("");
    HeadlessWindow window;
    const std::string missing = testing::TempDir() + "corvane-no-such-world.dat";
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::hostMain({missing}, window), 255);
    const std::string error = testing::internal::GetCapturedStderr();
    // The message has to name the path that was tried, and the next check allows only one such
    // line.
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_EQ(hostLines(error), 1) << error;
    EXPECT_FALSE(window.wasCreated());
}

TEST(HostFailures, WithoutArgumentsTheWorldIsMapDatBesideTheProgram)
{
    const ScopedConfig config("");
    HeadlessWindow window;
    const std::string self = platform::executablePath();
    // Everything up to the last slash of the program's own path, so the current folder plays no
    // part.
    const std::string expected = self.substr(0, self.rfind('/')) + "/Map.dat";
    testing::internal::CaptureStderr();
    const int code = host::hostMain({}, window);
    const std::string error = testing::internal::GetCapturedStderr();
    // The test program's folder holds no world.
    EXPECT_EQ(code, 255);
    EXPECT_NE(error.find(expected), std::string::npos) << error;
}

TEST(HostFailures, ABadHeaderGives254AndNoWindow)
{
    const ScopedConfig config("");
    io::WorldDescription world = wallWorld();
    // The file exists and can be read, but its header is refused. This has its own exit code, 254,
    // apart from the 255 for a file that cannot be opened.
    world.magic = 721964;
    const std::string path = testworld::writeTemp(world, "host-bad-magic.dat");
    HeadlessWindow window;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::hostMain({path}, window), 254);
    // Ends the capture of stdout and drops the text; only stderr is checked for the path.
    testing::internal::GetCapturedStdout();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path), std::string::npos);
    EXPECT_FALSE(window.wasCreated());
}

TEST(HostFailures, NoWindowIsAFailureWithABoxAndALine)
{
    const ScopedConfig config("");
    const std::string world = testworld::writeTemp(wallWorld(), "host-no-window.dat");
    // Opening the window can fail at two points, and each has its own message box. Exit code,
    // caption and the single stderr line are the same for both.
    for (const bool classFails : {true, false}) {
        HeadlessWindow window;
        if (classFails) {
            window.failRegisterClass();
        } else {
            window.failCreate();
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(host::hostMain({world}, window), host::ExitFailed);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(hostLines(error), 1) << error;
        EXPECT_EQ(window.lastMessageBox(), classFails ? "RegisterClass failed!" : "CreateWindow failed!");
        EXPECT_EQ(window.lastMessageBoxCaption(), "Error");
        EXPECT_FALSE(window.isOpen());
    }
}

TEST(HostFailures, TheDisplayIsAskedBeforeTheWorldIsLoaded)
{
    // A world that would fail to load: without a display that is never tried.
    io::WorldDescription world = wallWorld();
    world.magic = 721964;
    const std::string path = testworld::writeTemp(world, "host-no-display.dat");
    HeadlessWindow window;
    window.failRegisterClass();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // A loaded world would have ended in 254 for its header. ExitFailed, together with the empty
    // stdout and no "loading" line, shows the display was asked first.
    EXPECT_EQ(host::hostMain({path}, window), host::ExitFailed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
    EXPECT_EQ(error.find("loading"), std::string::npos) << error;
}

TEST(HostFailures, AFolderIsNoWorldFile)
{
    HeadlessWindow window;
    testing::internal::CaptureStderr();
    // The path exists, so a check for a missing file alone would let it pass; the message has to
    // say what is wrong with it.
    EXPECT_EQ(host::hostMain({testing::TempDir()}, window), host::ExitCannotOpen);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("it is a folder, not a world file"), std::string::npos) << error;
    EXPECT_EQ(hostLines(error), 1) << error;
}

TEST(HostCommandLine, BadOptionsAndThreadCountsExitOneWithAHint)
{
    // Takes in values given as a separate argument and after '='. The 100x100 frame is smaller
    // than the 320 x 200 that is the least a followed window gives.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-v"}, {"--threads", "0"}, {"--threads=-1"}, {"--threads=many"}, {"--resolution=100x100"}}) {
        HeadlessWindow window;
        testing::internal::CaptureStderr();
        EXPECT_EQ(host::hostMain(arguments, window), host::ExitFailed) << arguments[0];
        const std::string error = testing::internal::GetCapturedStderr();
        // The hint must end the line, which is why the newline is part of the text searched for.
        EXPECT_NE(error.find("; try 'corvane --help'\n"), std::string::npos) << error;
        EXPECT_EQ(hostLines(error), 1) << error;
        EXPECT_FALSE(window.wasCreated());
    }
}

TEST_F(HostTest, AResolutionSetsTheFrameAndTheRendererToIt)
{
    // The size has to reach the canvas, the engine and the view frustum alike; if one kept the old
    // size, the picture and its clipping would not match.
    window.postProbe([] {
        const Canvas3D& canvas = *Canvas3D::instance();
        EXPECT_EQ(canvas.width, 1280);
        EXPECT_EQ(canvas.height, 720);
        EXPECT_EQ(engine().width, 1280);
        EXPECT_EQ(engine().height, 720);
        EXPECT_EQ(engine().viewFrustum->width, 1280);
    });
    // Calls hostMain directly, because run() passes only the world file.
    EXPECT_EQ(host::hostMain({"--resolution", "1280x720", worldFile}, window), host::ExitClosed);
}

// Following the window, a resize sets the frame to the client size (any
// width, 803 included), but no sooner than 100 ms after the last
// time; the timer's paints catch up.
TEST_F(HostTest, FollowingTheWindowTheFrameIsSetAnewAtMostEvery100Ms)
{
    // Queues a check at this point of the script. The values are copied, as the probe runs after
    // this call has returned.
    const auto expectFrame = [this](int32_t w, int32_t h, const char* what) {
        window.postProbe([=] {
            EXPECT_EQ(Canvas3D::instance()->width, w) << what;
            EXPECT_EQ(Canvas3D::instance()->height, h) << what;
            EXPECT_EQ(engine().width, w) << what;
        });
    };
    // Here the frame takes the whole client area, 436 rows, instead of 400 rows centred in it.
    expectFrame(640, 436, "the first paint: the client size");
    // Each tick stands for 10 ms, so ten of them bring the time since the last change to the 100
    // ms limit.
    for (int i = 0; i < 10; ++i) {
        window.postTimer(host::FrameTimerId);
    }
    window.postResize(803, 500);
    expectFrame(803, 500, "100 ms after the first: at once");
    window.postResize(1000, 600);
    expectFrame(803, 500, "right after the last");
    // The frame was last set at 100 ms. Nine ticks lead to 190 ms, still too early; the tenth
    // reaches 200 ms and the waiting size is taken without another resize.
    for (int i = 0; i < 9; ++i) {
        window.postTimer(host::FrameTimerId);
    }
    expectFrame(803, 500, "90 ms later");
    window.postTimer(host::FrameTimerId);
    expectFrame(1000, 600, "100 ms later");
    window.postProbe([this] {
        // The new frame was drawn: the wall fills its centre.
        EXPECT_NE(window.client().pixel(500, 300), MemorySurface::White);
    });
    // The ticks are needed again: the last change has only just happened, so the new size has to
    // wait its 100 ms.
    window.postResize(100, 100);
    for (int i = 0; i < 10; ++i) {
        window.postTimer(host::FrameTimerId);
    }
    expectFrame(320, 200, "never below the smallest frame");
    EXPECT_EQ(host::hostMain({"--resolution=window", worldFile}, window), host::ExitClosed);
}

TEST(HostCommandLine, HelpAndVersionExitZeroWithoutAWindow)
{
    const ScopedConfig config("");
    for (const char* option : {"--help", "--version"}) {
        HeadlessWindow window;
        testing::internal::CaptureStdout();
        // Both options are answered on stdout with exit code 0, and before any window is created.
        EXPECT_EQ(host::hostMain({option}, window), 0);
        const std::string text = testing::internal::GetCapturedStdout();
        EXPECT_NE(text.find(std::string(option) == "--help" ? "Controls" : "corvane "), std::string::npos) << text;
        EXPECT_FALSE(window.wasCreated());
    }
}

// given is the path from the command line, empty when there was none; executable is the program's
// own path.
struct PathCase {
    std::string given;
    std::string executable;
    std::string expected;
};

class WorldPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(WorldPath, FollowsTheCommandLineRules)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(host::worldPath(c.given, c.executable), c.expected);
}

// 2004 characters, to show that a long path comes back whole and is not cut to a fixed length.
const std::string longName = std::string(2000, 'w') + ".dat";

// Only an empty path is replaced, by Map.dat in the program's folder, or in "." when the program's
// path is unknown. Any other path is returned as given, with its spaces and quotes: nothing is
// trimmed or unquoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldPath,
    ::testing::Values(PathCase{"", "/opt/corvane/bin/corvane", "/opt/corvane/bin/Map.dat"},
                      PathCase{"", "/corvane", "/Map.dat"},
                      PathCase{"", "", "./Map.dat"},
                      PathCase{"my world.dat", "/x/corvane", "my world.dat"},
                      PathCase{" padded  ", "/x/corvane", " padded  "},
                      PathCase{"\"quoted\"", "/x/corvane", "\"quoted\""},
                      PathCase{longName, "/x/corvane", longName}));

}  // namespace
