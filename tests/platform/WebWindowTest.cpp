// The browser page's window: ticks paced by the time the page hands over,
// whatever its animation rate, and the order in which a step sees messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "platform/web/WebWindow.h"

namespace {

using platform::Message;
using platform::MessageType;

// A host in miniature: a timer of 10 ms, each tick asks for a paint, and
// every message handled is written down.
struct PagedWindow {
    explicit PagedWindow(platform::VirtualClock* clock = nullptr) : window(clock)
    {
        platform::WindowClass windowClass;
        windowClass.procedure = [this](const Message& message) {
            if (message.type == MessageType::Create) {
                window.setTimer(7, 10);
            }
            if (message.type == MessageType::Timer) {
                window.invalidate();
            }
            if (message.type == MessageType::Paint) {
                window.beginPaint();
                window.endPaint();
            }
            seen.push_back(message.type);
        };
        window.registerClass(windowClass);
        window.create("page");
        window.show();
    }

    // One animation frame: what is due at that time, dispatched.
    void step(double milliseconds)
    {
        window.advanceTo(milliseconds);
        Message message;
        while (window.peekMessage(message)) {
            window.dispatch(message);
        }
    }

    int count(MessageType type) const
    {
        int n = 0;
        for (MessageType t : seen) {
            n += t == type ? 1 : 0;
        }
        return n;
    }

    platform::WebWindow window;
    std::vector<MessageType> seen;
};

struct RateCase {
    const char* name;
    double frameMilliseconds;
};

class WebWindowRate : public testing::TestWithParam<RateCase> {};

TEST_P(WebWindowRate, ASecondOfAnimationFramesGivesAHundredTicksEachPainted)
{
    PagedWindow page;
    const double frame = GetParam().frameMilliseconds;
    for (double t = 0; t <= 1000.0 + frame / 2; t += frame) {
        page.step(t);
    }
    const int ticks = page.count(MessageType::Timer);
    EXPECT_GE(ticks, 99);
    EXPECT_LE(ticks, 100);
    // The first paint and one after each tick: a tick's paint comes before
    // the next tick, never merged away.
    EXPECT_EQ(page.count(MessageType::Paint), ticks + 1);
}

INSTANTIATE_TEST_SUITE_P(Displays, WebWindowRate,
                         testing::Values(RateCase{"hz30", 1000.0 / 30}, RateCase{"hz60", 1000.0 / 60},
                                         RateCase{"hz144", 1000.0 / 144}, RateCase{"hz240", 1000.0 / 240}),
                         [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

TEST(WebWindow, ABacklogAfterAHiddenTabIsDroppedNotRunInABurst)
{
    PagedWindow page;
    page.step(0);
    page.step(10);
    page.step(60000);
    EXPECT_LE(page.count(MessageType::Timer), 1 + 1 + int(platform::WebWindow::MaxCatchUpMilliseconds / 10));
    const int before = page.count(MessageType::Timer);
    page.step(60010);
    EXPECT_EQ(page.count(MessageType::Timer), before + 1);
}

TEST(WebWindow, EventsComeBeforeTheTickAndAPostedTickIsPaintedBeforeTheNext)
{
    platform::VirtualClock clock;
    PagedWindow page(&clock);
    page.window.stopPacing();
    page.step(0);
    page.seen.clear();
    page.window.postTimer(7);
    page.window.postKey(platform::VK_UP, true, 0, false);
    page.window.postTimer(7);
    page.step(1000);   // no time-paced ticks once pacing is stopped
    const std::vector<MessageType> expected{MessageType::Timer, MessageType::KeyDown, MessageType::Paint,
                                            MessageType::Timer, MessageType::Paint};
    EXPECT_EQ(page.seen, expected);
    EXPECT_EQ(clock.tickCount(), platform::VirtualClock::startTick + 20);
}

TEST(WebWindow, ThePictureReachesThePageAsRgbaInItsPlace)
{
    PagedWindow page;
    page.window.setPresentation(platform::ScaleMode::Fit, 2, 1);
    page.window.postResize(400, 100, 800, 200);
    page.step(0);
    platform::PaintSurface& surface = page.window.beginPaint();
    const uint8_t bgr[8] = {0x30, 0x20, 0x10, 0x03, 0x02, 0x01, 0, 0};
    platform::BitmapInfoHeader header{40, 2, -1, 1, 24, 0, 0, 0, 0, 0, 0};
    surface.drawBitmap(0, 0, header, bgr);
    page.window.endPaint();
    ASSERT_TRUE(page.window.takePainted());
    EXPECT_FALSE(page.window.takePainted());
    const std::vector<uint8_t> expected{0x10, 0x20, 0x30, 255, 0x01, 0x02, 0x03, 255};
    EXPECT_EQ(page.window.rgba(), expected);
    // Fit on the display's 800 x 200: 400 x 200, centred.
    EXPECT_EQ(page.window.placement(), (platform::Rect{200, 0, 400, 200}));
}

TEST(WebWindow, LeavingThePageDestroysTheWindowAndTheQuitEndsTheLoop)
{
    PagedWindow page;
    page.step(0);
    page.window.postClose();
    page.window.postQuit(0);
    Message message;
    ASSERT_TRUE(page.window.peekMessage(message));
    EXPECT_EQ(message.type, MessageType::Quit);
    EXPECT_EQ(page.count(MessageType::Destroy), 1);
}

}  // namespace
