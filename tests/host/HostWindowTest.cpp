// The window as the host drives it now: the frame scaled to the client area,
// fullscreen, the added keys and the mouse, screenshots and the config file,
// through the headless backend.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "engine/Map.h"
#include "host/Host.h"
#include "picture/Png.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessWindow.h"
#include "support/TestWorlds.h"

namespace {

using hosttest::ScopedConfig;
using platform::HeadlessWindow;
using platform::MemorySurface;

// Tests the host by queueing window events and probes first and then calling hostMain, which plays
// them in order inside its loop. A probe is a lambda that runs at its place in the queue, so it
// sees the window, canvas and camera while they are live; checks after the run look at the exit
// code, stderr and what the probes copied out. No test here posts a close, yet the runs are
// expected to end with ExitClosed. The config comes from a ScopedConfig that must exist while
// hostMain runs.
constexpr int32_t letter(char c) { return platform::VK_A + (c - 'A'); }

// The host's own lines on stderr (the engine adds lines of its own).
std::vector<std::string> hostLines(const std::string& error)
{
    std::vector<std::string> lines;
    std::istringstream text(error);
    for (std::string line; std::getline(text, line);) {
        // rfind with a start position of 0 can match only at the beginning, so a line that
        // mentions the prefix further on is dropped. Text without such lines gives an empty
        // vector.
        if (line.rfind("corvane: ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The frame buffer's pixel as the client area shows it, 0xRRGGBB.
uint32_t framePixel(int32_t x, int32_t y)
{
    // Reads the live canvas, so it belongs in a probe. There is no bounds check: x and y must lie
    // inside the frame.
    const Canvas3D& canvas = *Canvas3D::instance();
    // Rows are stride() bytes apart, which need not equal three times the width, so the row offset
    // must not be worked out from the width.
    const uint8_t* pixel = canvas.framePixels() + size_t(y) * size_t(canvas.stride()) + size_t(x) * 3;
    // The bytes lie blue, green, red: 0x10, 0x20, 0x30 in memory become 0x302010, the form the
    // client surface's pixels are compared in.
    return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
}

// Googletest builds a new fixture for each test, so the clock, the window and its queue start
// afresh. Queue the events first and call run() last.
class HostWindow : public ::testing::Test {
protected:
    // Runs the program on the wall world with the given config; probes run
    // inside the loop.
    int run(const std::string& configText)
    {
        // Lives until hostMain has returned. A test that needs the config's own paths makes its
        // ScopedConfig itself and calls hostMain directly instead of run().
        const ScopedConfig config(configText);
        return host::hostMain({worldFile}, window);
    }

    // Must stay declared before window: members are built in order of declaration and destroyed in
    // reverse, and window takes the clock's address.
    platform::ScopedVirtualClock clock;
    HeadlessWindow window{HeadlessWindow::Decorations(), &*clock};
    std::string worldFile = testworld::writeTemp(hosttest::wallWorld(), "host-window-wall.dat");
};

TEST_F(HostWindow, AtTheFirstSizeTheClientAreaIsTheFramePixelForPixelWithItsOutline)
{
    // An ASSERT inside a probe leaves just the lambda. The run goes on and the test is still
    // marked as failed.
    window.postProbe([this] {
        ASSERT_EQ(window.clientSize().width, 640);
        ASSERT_EQ(window.clientSize().height, 400);
        EXPECT_EQ(window.scaleMode(), platform::ScaleMode::Fit);
        int32_t differing = 0;
        // Starts at 1 because the outline covers row 0 and column 0 of the client but is not in
        // the frame buffer. That leaves 639 x 399 pixels to compare.
        for (int32_t y = 1; y < 400; ++y) {
            for (int32_t x = 1; x < 640; ++x) {
                // Mismatches are summed and checked once, so a wrong scale gives one failure with
                // a count and not a message for each pixel.
                differing += window.client().pixel(x, y) != framePixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0);
        // The outline's top and left lines lie on the first row and column;
        // the right and bottom ones fall outside.
        EXPECT_EQ(window.client().pixel(320, 0), MemorySurface::Black);
        EXPECT_EQ(window.client().pixel(0, 200), MemorySurface::Black);
        // Two blank white buffers would also agree pixel for pixel; a centre that is not white
        // rules that out.
        EXPECT_NE(window.client().pixel(320, 200), MemorySurface::White);
    });
    EXPECT_EQ(run(""), host::ExitClosed);
}

struct ScaleCase {
    const char* name;
    const char* config;
    int32_t width, height;   // the client size it is resized to
    platform::Rect frame;    // where the frame lands
    int32_t factor;          // whole scale, or 0 when it is not whole
};

// Joins the window fixture to the table, so each row of it runs as a test with its own window and
// clock.
class HostScale : public HostWindow, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(HostScale, AResizedClientShowsTheFrameScaledOnBlack)
{
    const ScaleCase& c = GetParam();
    // Queued ahead of the probe, so the probe sees the client at its new size.
    window.postResize(c.width, c.height);
    window.postProbe([&] {
        const MemorySurface& client = window.client();
        // Stops the probe when the resize did not take, before the loops read pixels by the
        // expected size.
        ASSERT_EQ(client.width(), c.width);
        const platform::Rect& frame = c.frame;
        int32_t wrong = 0;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                // The frame's right and bottom edges are exclusive: a frame at x 180 and 640 wide
                // covers columns 180 to 819.
                const bool inside =
                    x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
                if (!inside) {
                    // Outside the frame the pixel must be a black bar. Inside, a factor of 0 skips
                    // the comparison, since no whole block of client pixels stands for one frame
                    // pixel.
                    wrong += client.pixel(x, y) != MemorySurface::Black;
                } else if (c.factor > 0 && (x - frame.x) >= c.factor && (y - frame.y) >= c.factor) {
                    // Past the outline: each frame pixel as a factor x factor block.
                    wrong += client.pixel(x, y) != framePixel((x - frame.x) / c.factor, (y - frame.y) / c.factor);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // For the case with factor 0 this is the one check inside the frame: it shows that
        // something was drawn there.
        EXPECT_NE(client.pixel(frame.x + frame.width / 2, frame.y + frame.height / 2), MemorySurface::Black);
    });
    EXPECT_EQ(run(c.config), host::ExitClosed);
}

// Fit takes the smaller ratio: 1000 x 800 allows 1.5625 across and 2 down, so the frame is 1000 x
// 625, and half of the 175 spare rows, rounded down, puts it at y 87. Integer rounds the ratio
// down: 1920 x 1080 allows 3 across but 2.7 down, so 2, with bars of 320 and 140. 1279 x 799
// misses 2 by one pixel and drops to 1, with 639 / 2 = 319 and 399 / 2 = 199.
INSTANTIATE_TEST_SUITE_P(
    Table, HostScale,
    ::testing::Values(ScaleCase{"FitDouble", "", 1280, 800, {0, 0, 1280, 800}, 2},
                      ScaleCase{"FitWideBarsLeftAndRight", "", 1000, 400, {180, 0, 640, 400}, 1},
                      ScaleCase{"FitTallBarsAboveAndBelow", "", 1000, 800, {0, 87, 1000, 625}, 0},
                      ScaleCase{"IntegerTwiceInFullHd", "scale = integer", 1920, 1080, {320, 140, 1280, 800}, 2},
                      ScaleCase{"IntegerOnceBelowTwice", "scale = integer", 1279, 799, {319, 199, 640, 400}, 1}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(HostWindow, TheWindowOptionSetsTheFirstClientSize)
{
    window.postProbe([this] {
        EXPECT_EQ(window.clientSize().width, 1280);
        EXPECT_EQ(window.clientSize().height, 800);
        // At twice the size, frame pixel (320, 200) covers client columns 640 and 641 and rows 400
        // and 401. This reads the far corner of that block.
        EXPECT_EQ(window.client().pixel(641, 401), framePixel(320, 200));
    });
    EXPECT_EQ(run("window = 1280x800\n"), host::ExitClosed);
}

TEST_F(HostWindow, F11AndAltEnterToggleFullscreenAndAHeldKeyTogglesOnce)
{
    // Queues a check and does not make one at once, so each call tests the state left by the
    // events posted before it.
    auto expectFullscreen = [this](bool on, const char* what) {
        // Copies on and what: the probe runs long after this call has returned, when references to
        // its parameters would dangle.
        window.postProbe([=, this] {
            EXPECT_EQ(window.isFullscreen(), on) << what;
            EXPECT_EQ(window.clientSize().width, on ? HeadlessWindow::DesktopWidth : 640) << what;
            // 1920 x 1080 takes the frame at 2.7 times, 1728 x 1080, with bars left and right.
            EXPECT_EQ(window.client().pixel(10, window.clientSize().height / 2),
                      on ? MemorySurface::Black : framePixel(10, 200))
                << what;
        });
    };
    window.postKey(platform::VK_F11, true);
    window.postKey(platform::VK_F11, false);
    expectFullscreen(true, "F11");
    window.postKey(platform::VK_F11, true);
    expectFullscreen(false, "F11 again");
    // F11 is still down from the second press, as no release was posted. The message is built by
    // hand to set its repeat flag.
    platform::Message repeat;
    repeat.type = platform::MessageType::KeyDown;
    repeat.virtualKey = platform::VK_F11;
    repeat.repeat = true;
    window.post(repeat);
    expectFullscreen(false, "the window system's repeat of a held F11");
    window.postKey(platform::VK_RETURN, true, platform::ModifierAlt);
    expectFullscreen(true, "Alt+Enter");
    // Sent while fullscreen is on, so an Enter that toggled without Alt would show as a return to
    // the window.
    window.postKey(platform::VK_RETURN, true);
    expectFullscreen(true, "Enter alone");
    EXPECT_EQ(run(""), host::ExitClosed);
}

TEST_F(HostWindow, CtrlQQuitsAsAClose)
{
    // Both flags start false: plainQ needs its probe to run and find the window open, while after
    // turns true only if the queue is played past Ctrl+Q.
    bool after = false;
    bool plainQ = false;
    window.postKey(letter('Q'), true);
    window.postProbe([&] { plainQ = window.isOpen(); });
    window.postKey(letter('Q'), true, platform::ModifierCtrl);
    window.postProbe([&] { after = true; });
    EXPECT_EQ(run(""), host::ExitClosed);
    EXPECT_TRUE(plainQ) << "Q alone closed the window";
    EXPECT_FALSE(after) << "the script went on after Ctrl+Q";
    EXPECT_FALSE(window.isOpen());
}

struct Pose {
    Vec position;
    Vec direction;
};

// Holds a key for three timer frames, releases it, and gives the camera's
// pose after one more frame.
Pose poseAfterHolding(int32_t virtualKey, const std::string& config)
{
    // Each call is a complete run with its own clock, window and config, so one test can compare
    // several poses that do not affect one another.
    platform::ScopedVirtualClock clock;
    HeadlessWindow window(HeadlessWindow::Decorations(), &*clock);
    const std::string world = testworld::writeTemp(hosttest::wallWorld(), "host-window-keys.dat");
    window.postKey(virtualKey, true);
    for (int frame = 0; frame < 3; ++frame) {
        window.postTimer(host::FrameTimerId);
    }
    window.postKey(virtualKey, false);
    window.postTimer(host::FrameTimerId);
    Pose pose;
    // Copies the pose while the loop is running. The local is captured by reference and filled
    // before hostMain returns, so it is ready for the return below.
    window.postProbe([&] { pose = {Camera::instance()->getPosition(), Camera::instance()->getDirection()}; });
    const ScopedConfig scoped(config);
    EXPECT_EQ(host::hostMain({world}, window), host::ExitClosed);
    return pose;
}

struct LetterCase {
    char letter;
    int32_t arrow;
};

class HostLetters : public ::testing::TestWithParam<LetterCase> {};

TEST_P(HostLetters, MoveTheCameraAsTheirArrowKeyDoes)
{
    // Insert stands in for a key that does not move the camera. The run has the same number of
    // frames as the others, so its pose is the baseline.
    const Pose start = poseAfterHolding(platform::VK_INSERT, "");
    const Pose byArrow = poseAfterHolding(GetParam().arrow, "");
    const Pose byLetter = poseAfterHolding(letter(GetParam().letter), "");
    // Without this check the comparisons below would also pass if neither the arrow nor the letter
    // did anything.
    const bool moved = byArrow.position.x != start.position.x || byArrow.position.y != start.position.y ||
                       byArrow.position.z != start.position.z || byArrow.direction.x != start.direction.x;
    EXPECT_TRUE(moved) << "the arrow key itself did nothing";
    // Exact equality is meant: both runs play the same frames on a virtual clock, so the same
    // action must give the same numbers.
    EXPECT_EQ(byLetter.position.x, byArrow.position.x);
    EXPECT_EQ(byLetter.position.y, byArrow.position.y);
    EXPECT_EQ(byLetter.position.z, byArrow.position.z);
    EXPECT_EQ(byLetter.direction.x, byArrow.direction.x);
    EXPECT_EQ(byLetter.direction.z, byArrow.direction.z);
}

// R goes with Page Down (VK_NEXT) and F with Page Up (VK_PRIOR).
INSTANTIATE_TEST_SUITE_P(Keys, HostLetters,
                         ::testing::Values(LetterCase{'W', platform::VK_UP}, LetterCase{'S', platform::VK_DOWN},
                                           LetterCase{'A', platform::VK_LEFT}, LetterCase{'D', platform::VK_RIGHT},
                                           LetterCase{'R', platform::VK_NEXT}, LetterCase{'F', platform::VK_PRIOR}),
                         [](const ::testing::TestParamInfo<LetterCase>& info) {
                             return std::string(1, info.param.letter);
                         });

TEST(HostKeysConfig, ABoundKeyFollowsTheConfigAndAnUnboundOneDoesNothing)
{
    const Pose start = poseAfterHolding(platform::VK_INSERT, "");
    const Pose sinking = poseAfterHolding(platform::VK_PRIOR, "");
    // Page Up sinks by default, so Up bound to sink must end at the same height and the same z as
    // the Page Up run.
    const Pose boundUp = poseAfterHolding(platform::VK_UP, "bind Up = sink\n");
    EXPECT_EQ(boundUp.position.y, sinking.position.y);
    EXPECT_EQ(boundUp.position.z, sinking.position.z);
    const Pose unboundW = poseAfterHolding(letter('W'), "bind W = none\n");
    EXPECT_EQ(unboundW.position.z, start.position.z);
}

// The direction after some frames with the right button held and the mouse
// moved by the given pixels before each.
Vec directionAfterMouse(const std::vector<int32_t>& motions, bool buttonHeld, const std::string& config)
{
    platform::ScopedVirtualClock clock;
    HeadlessWindow window(HeadlessWindow::Decorations(), &*clock);
    const std::string world = testworld::writeTemp(hosttest::wallWorld(), "host-window-mouse.dat");
    if (buttonHeld) {
        window.postRightButton(true);
    }
    // A timer follows each motion, so each entry of the list falls in a frame of its own. The
    // button, if pressed, is not released before the probe.
    for (const int32_t motion : motions) {
        window.postMouseMove(motion);
        window.postTimer(host::FrameTimerId);
    }
    Vec direction;
    window.postProbe([&] { direction = Camera::instance()->getDirection(); });
    const ScopedConfig scoped(config);
    EXPECT_EQ(host::hostMain({world}, window), host::ExitClosed);
    return direction;
}

// The direction after holding Right (Left for negative steps) for that many
// frames: the keys turn by one of the camera's turn steps a frame.
Vec turnedByKeys(int32_t steps)
{
    platform::ScopedVirtualClock clock;
    HeadlessWindow window(HeadlessWindow::Decorations(), &*clock);
    const std::string world = testworld::writeTemp(hosttest::wallWorld(), "host-window-turn.dat");
    // Zero steps picks Left, but the loop below then posts no timer between press and release, and
    // the result serves as the unturned direction.
    const int32_t key = steps > 0 ? platform::VK_RIGHT : platform::VK_LEFT;
    window.postKey(key, true);
    for (int32_t frame = 0; frame < std::abs(steps); ++frame) {
        window.postTimer(host::FrameTimerId);
    }
    window.postProbe([] {});   // the last tick's frame is rendered before the key is let go
    window.postKey(key, false);
    Vec direction;
    window.postProbe([&] { direction = Camera::instance()->getDirection(); });
    const ScopedConfig scoped("");
    EXPECT_EQ(host::hostMain({world}, window), host::ExitClosed);
    return direction;
}

TEST(HostMouse, TheHeldRightButtonTurnsByWholeStepsAtMostEightAFrame)
{
    struct Case {
        std::vector<int32_t> motions;
        bool held;
        const char* config;
        int32_t steps;
        const char* what;
    };
    // The remainder carries over: -5 at 4 a step turns once and leaves -1, and -1 - 3 = -4 gives
    // the second step. Without the carry, -3 alone would turn nothing. The cap works the other
    // way: 1000 / 4 = 250 steps are cut to 8, and the frame with motion 0 shows that the other 242
    // are dropped.
    const Case cases[] = {
        {{12}, true, "", 3, "12 pixels right at 4 a step"},
        {{-5}, true, "", -1, "5 pixels left: one step, a pixel left over"},
        {{-5, -3}, true, "", -2, "the pixel left over counts with the next motion"},
        {{1000}, true, "", 8, "no more than 8 steps in a frame"},
        {{1000, 0}, true, "", 8, "what did not fit is not turned later"},
        {{12}, false, "", 0, "without the button the mouse does not turn"},
        {{12}, true, "mouse-turn = 6\n", 2, "6 pixels a step from the config"},
    };
    for (const Case& c : cases) {
        const Vec turned = directionAfterMouse(c.motions, c.held, c.config);
        const Vec expected = turnedByKeys(c.steps);
        // The mouse can turn several steps in one frame where the keys take one a frame, so a
        // small tolerance allows for rounding.
        EXPECT_NEAR(turned.x, expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(turned.z, expected.z, 1e-5f) << c.what;
    }
}

// A pictures folder given relative to the working folder: the line names
// the file by its whole path, where a person can find it from anywhere.
TEST_F(HostWindow, AScreenshotIsNamedByItsWholePath)
{
    const ScopedConfig config("");
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process. The relative name set below resolves
    // against it, so the config's pictures folder must itself be called "pictures".
    std::filesystem::current_path(config.pictures().parent_path());
    ::setenv("XDG_PICTURES_DIR", "pictures", 1);
    window.postKey(platform::VK_SNAPSHOT, true);
    testing::internal::CaptureStderr();
    const int exitCode = host::hostMain({worldFile}, window);
    const std::vector<std::string> lines = hostLines(testing::internal::GetCapturedStderr());
    // Put back before the first ASSERT, which would leave the test early and let later tests run
    // in the wrong folder.
    std::filesystem::current_path(before);
    EXPECT_EQ(exitCode, host::ExitClosed);
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(config.pictures())) {
        // The expected line is built from what is really on disk, so the printed path must name
        // the file that was written.
        saved.push_back("corvane: saved the frame as " + entry.path().string());
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(lines, saved);
    EXPECT_EQ(lines.front().find("corvane: saved the frame as /"), 0u) << lines.front();
}

// A plan painted in rows of letters: 'R' and 'G' two rooms, '.' rock.
void paintPlan(const std::string& path, const std::vector<std::string>& rows)
{
    // Three bytes a letter, row by row from the top. The width comes from the first row, so there
    // must be at least one row and the rows must be equally long.
    std::vector<uint8_t> rgb;
    for (const std::string& row : rows) {
        for (char c : row) {
            // Any letter other than R and G is painted white, the same as '.'.
            const std::vector<uint8_t> colour = c == 'R' ? std::vector<uint8_t>{200, 60, 60}
                                                : c == 'G' ? std::vector<uint8_t>{60, 160, 60}
                                                           : std::vector<uint8_t>{255, 255, 255};
            rgb.insert(rgb.end(), colour.begin(), colour.end());
        }
    }
    io::writeRgbPng(path, int32_t(rows[0].size()), int32_t(rows.size()), rgb);
}

// corvane --watch PLAN.png walks the plan as it is painted: a save with a
// room more is loaded with the camera where it stood (its zone is still
// there), and a save that is no plan keeps the world that was there.
TEST_F(HostWindow, WatchMakesThePlanAgainWhenItIsSavedKeepingTheCamera)
{
    const ScopedConfig config("");
    const std::string plan = (config.pictures() / "plan.png").string();
    // Must exist before hostMain is given its path. Two blocks of colour make the two zones
    // expected below.
    paintPlan(plan, {"RRGG", "RRGG"});
    const auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i) window.postTimer(host::FrameTimerId);
    };
    size_t zones = 0;
    Vec walkedTo;
    // Captures by reference, so the values land in the locals above when the probe runs and are
    // checked after hostMain returns.
    const auto look = [&] {
        zones = Canvas3D::instance()->engine->map->zones.size();
        walkedTo = Canvas3D::instance()->engine->camera->getPosition();
    };
    // Walks off the starting place first, so that a reload which put the camera back at the start
    // would show up in standsAt.
    window.postKey(platform::VK_UP, true);
    ticks(3);
    window.postKey(platform::VK_UP, false);
    window.postProbe(look);
    // Saved as paint programs save, a new file put in the old one's place
    // (this process has read the old one, and writes over no file it read).
    window.postProbe([&] {
        // The new red block does not touch the first one, so it counts as a room of its own
        // although the colour is the same: three zones.
        paintPlan(plan + ".saving", {"RRGG..", "RRGGRR", "....RR"});
        std::filesystem::rename(plan + ".saving", plan);
    });
    ticks(60);   // two looks: changed, then settled
    size_t zonesAfter = 0;
    Vec standsAt;
    window.postProbe([&] {
        zonesAfter = Canvas3D::instance()->engine->map->zones.size();
        standsAt = Canvas3D::instance()->engine->camera->getPosition();
        // Comes after the readings, which belong to the good plan. The temporary stream closes at
        // the end of the statement, so the text is in the file before the next tick.
        std::ofstream(plan) << "not a picture any more";
    });
    ticks(60);
    size_t zonesAtLast = 0;
    window.postProbe([&] { zonesAtLast = Canvas3D::instance()->engine->map->zones.size(); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::hostMain({"--watch", plan}, window), host::ExitClosed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(zones, 2u) << err;
    EXPECT_EQ(zonesAfter, 3u) << err;
    EXPECT_EQ(standsAt.x, walkedTo.x);
    EXPECT_EQ(standsAt.z, walkedTo.z);
    EXPECT_EQ(zonesAtLast, 3u) << "a broken save keeps the world";
    EXPECT_NE(err.find("corvane: loaded again: " + plan), std::string::npos) << err;
}

TEST_F(HostWindow, PrintScreenSavesTheFrameAsAPngInThePicturesFolderAndSaysWhere)
{
    // Taken before the key is posted, row by row from the top, the order in which the decoded
    // picture is compared below.
    std::vector<uint32_t> frame;
    window.postProbe([&] {
        for (int32_t y = 0; y < 400; ++y) {
            for (int32_t x = 0; x < 640; ++x) {
                frame.push_back(framePixel(x, y));
            }
        }
    });
    window.postKey(platform::VK_SNAPSHOT, true);
    std::filesystem::path saved;
    std::vector<uint8_t> png;
    // Reads the picture while the loop still runs, because run() holds the ScopedConfig and that
    // is gone once it returns.
    window.postProbe([&] {
        for (const auto& entry : std::filesystem::directory_iterator(std::getenv("XDG_PICTURES_DIR"))) {
            saved = entry.path();
            png = io::readPng(saved.string(), io::PngRead::Rgb).pixels;
        }
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(""), host::ExitClosed);
    const std::vector<std::string> lines = hostLines(testing::internal::GetCapturedStderr());
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.filename().string().rfind("corvane-", 0), 0u) << saved;
    EXPECT_EQ(lines, std::vector<std::string>{"corvane: saved the frame as " + saved.string()});
    // Guards the loop below, which reads three bytes for each frame pixel: 640 x 400 x 3 = 768000.
    ASSERT_EQ(png.size(), frame.size() * 3);
    int32_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        // The decoded picture has red first, unlike the frame buffer, so its bytes are packed in
        // the opposite order to reach the same 0xRRGGBB.
        differing += (uint32_t(png[3 * i]) << 16 | uint32_t(png[3 * i + 1]) << 8 | png[3 * i + 2]) != frame[i];
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(HostWindow, ABadConfigLineIsToldWithItsNumberAndTheDefaultStays)
{
    // The good first line must take effect even though the line after it is refused.
    window.postProbe([this] {
        EXPECT_EQ(window.scaleMode(), platform::ScaleMode::Integer);
        EXPECT_EQ(window.clientSize().width, 640);   // the bad size did not take
    });
    // Made here and not through run(), because the expected message contains this config file's
    // path.
    const ScopedConfig config("scale = integer\nwindow = huge\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::hostMain({worldFile}, window), host::ExitClosed);
    const std::vector<std::string> lines = hostLines(testing::internal::GetCapturedStderr());
    // Exactly one line: the good setting is not reported, and lines[0] below exists.
    ASSERT_EQ(lines.size(), 1u);
    // Compares just the start of the line, with 2 as the number of the bad line counted from 1.
    // What follows the expected form is left open.
    EXPECT_EQ(lines[0].rfind("corvane: " + config.configFile() + ":2: window is WIDTHxHEIGHT", 0), 0u) << lines[0];
}

}  // namespace
