/*
 * Drives a window that has no display through posted input and checks which messages its procedure
 * receives and in what order. Input is queued first; a getMessage and dispatch loop then plays it
 * back, and once the script runs out the window is closed, which brings Destroy. The procedure
 * answers Destroy by posting a quit, and that makes getMessage return false. Moving and refused
 * creation are checked by direct calls, without a loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

using platform::HeadlessWindow;
using platform::Message;
using platform::MessageType;

// A window procedure that records what it is sent, paints when asked, and
// ends the loop with code 7 when the window goes away.
struct Recorder {
    // Held by reference, so the window must outlive the recorder.
    HeadlessWindow& window;
    std::vector<MessageType> seen;

    void operator()(const Message& message)
    {
        seen.push_back(message.type);
        if (message.type == MessageType::Paint) {
            window.beginPaint();
            window.endPaint();
        }
        if (message.type == MessageType::Destroy) {
            // A code other than 0 shows that the value really travels from here through the last
            // message to the caller of the loop.
            window.postQuit(7);
        }
    }
};

// Registers, creates and shows the window, then runs the loop to its end;
// returns the quit code.
int runLoop(HeadlessWindow& window, Recorder& recorder)
{
    platform::WindowClass windowClass;
    windowClass.name = "Test";
    // The recorder is captured by reference so that the messages land in the caller's own object,
    // whose list is compared after the loop.
    windowClass.procedure = [&recorder](const Message& message) { recorder(message); };
    // EXPECT rather than ASSERT, because the fatal GoogleTest macros can only be used in functions
    // that return void.
    EXPECT_TRUE(window.registerClass(windowClass));
    EXPECT_TRUE(window.create("title"));
    window.show();
    // Declared outside the loop because the exit code is read from the message that ended it.
    Message message;
    while (window.getMessage(message)) {
        window.dispatch(message);
    }
    return message.exitCode;
}

TEST(HeadlessWindow, MergesPendingPaintsAndClosesWhenTheScriptEnds)
{
    HeadlessWindow window;
    Recorder recorder{window, {}};
    window.postClick();
    EXPECT_EQ(runLoop(window, recorder), 7);
    // show() made the area invalid; the click's messages come first, then a
    // single paint, then the close.
    EXPECT_EQ(recorder.seen, (std::vector<MessageType>{MessageType::Create, MessageType::LeftButtonDown,
                                                       MessageType::LeftButtonUp, MessageType::Paint,
                                                       MessageType::Destroy}));
    EXPECT_FALSE(window.isOpen());
}

TEST(HeadlessWindow, InvalidatingTwiceGivesOnePaint)
{
    HeadlessWindow window;
    int paints = 0;
    platform::WindowClass windowClass;
    windowClass.procedure = [&](const Message& message) {
        if (message.type == MessageType::LeftButtonDown) {
            window.invalidate();
            window.invalidate();
        }
        if (message.type == MessageType::Paint) {
            ++paints;
            window.beginPaint();
            window.endPaint();
        }
        if (message.type == MessageType::Destroy) {
            window.postQuit(0);
        }
    };
    ASSERT_TRUE(window.registerClass(windowClass));
    ASSERT_TRUE(window.create("title"));
    window.show();
    // Delivers the paint left by show() before the loop starts, so the count of 1 is settled and a
    // later paint can only come from the click.
    window.update();
    EXPECT_EQ(paints, 1);
    window.postClick();
    Message message;
    while (window.getMessage(message)) {
        window.dispatch(message);
    }
    // One paint from update() plus one for the two invalidations; unmerged paints would give 3.
    EXPECT_EQ(paints, 2);
}

TEST(HeadlessWindow, TimerMessagesArriveOnlyWhileTheTimerIsSetAndMoveTheClock)
{
    // Declared before the window, which keeps a pointer to it, so that it is destroyed after the
    // window.
    platform::ScopedVirtualClock clock;
    HeadlessWindow window(HeadlessWindow::Decorations(), &*clock);
    int timers = 0;
    platform::WindowClass windowClass;
    windowClass.procedure = [&](const Message& message) {
        if (message.type == MessageType::Timer) {
            ++timers;
            if (timers == 2) {
                window.killTimer(5);
            }
        }
        if (message.type == MessageType::KeyDown) {
            window.setTimer(5, 10);
        }
        if (message.type == MessageType::Paint) {
            window.beginPaint();
            window.endPaint();
        }
        if (message.type == MessageType::Destroy) {
            window.postQuit(0);
        }
    };
    ASSERT_TRUE(window.registerClass(windowClass));
    ASSERT_TRUE(window.create("title"));
    // Whether a posted timer is delivered is decided when the loop reaches it, not here: the timer
    // is set only once the key message has been dispatched.
    window.postTimer(5);                        // not set yet: dropped
    window.postKey(platform::VK_F1, true);      // sets it
    window.postTimer(5);
    window.postTimer(6);                        // another id: dropped
    window.postTimer(5);                        // the second one kills it
    window.postTimer(5);                        // dropped
    Message message;
    while (window.getMessage(message)) {
        window.dispatch(message);
    }
    EXPECT_EQ(timers, 2);
    // Each delivered timer message moves the clock by its 10 ms interval, so two give 20; the
    // three dropped ones add nothing.
    EXPECT_EQ(platform::tickCount(), platform::VirtualClock::startTick + 20);
}

TEST(HeadlessWindow, MoveTakesTheDecorationsOffTheOuterSize)
{
    HeadlessWindow window(HeadlessWindow::Decorations{4, 30, 4, 4}, nullptr);
    platform::WindowClass windowClass;
    ASSERT_TRUE(window.registerClass(windowClass));
    ASSERT_TRUE(window.create("title"));
    // The width loses 4 + 4, 640 to 632, and the height loses 30 + 4, 436 to 402.
    window.move(100, 100, 640, 436);
    EXPECT_EQ(window.clientSize().width, 632);
    EXPECT_EQ(window.clientSize().height, 402);
}

TEST(HeadlessWindow, ScriptedResizeErasesAndInvalidates)
{
    HeadlessWindow window;
    Recorder recorder{window, {}};
    window.postResize(300, 200);
    runLoop(window, recorder);
    EXPECT_EQ(recorder.seen, (std::vector<MessageType>{MessageType::Create, MessageType::Size, MessageType::Paint,
                                                       MessageType::Destroy}));
    EXPECT_EQ(window.clientSize().width, 300);
    EXPECT_EQ(window.clientSize().height, 200);
    // The last pixel of the 300 x 200 area. The recorder draws nothing when it paints, so white
    // here comes from the erase reaching the new corner.
    EXPECT_EQ(window.client().pixel(299, 199), platform::MemorySurface::White);
}

TEST(HeadlessWindow, RefusalsAreReported)
{
    HeadlessWindow noClass;
    noClass.failRegisterClass();
    EXPECT_FALSE(noClass.registerClass(platform::WindowClass()));
    // With no class registered, creation has to fail as well and leave an error text.
    EXPECT_FALSE(noClass.create("title"));
    EXPECT_FALSE(noClass.lastError().empty());

    HeadlessWindow noWindow;
    noWindow.failCreate();
    // Registration still succeeds, so the refusal below comes from creation alone.
    EXPECT_TRUE(noWindow.registerClass(platform::WindowClass()));
    EXPECT_FALSE(noWindow.create("title"));
    EXPECT_FALSE(noWindow.wasCreated());
}

}  // namespace
