/*
 * Checks the platform clock while a virtual clock is installed and after it is gone.
 * ScopedVirtualClock takes over the global tick and counter functions for its lifetime, so the
 * enclosing scope decides which clock a reading comes from.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

TEST(Clock, VirtualClockStartsAt1000AndMovesOnlyWhenTold)
{
    platform::ScopedVirtualClock clock;
    EXPECT_EQ(platform::tickCount(), 1000u);
    EXPECT_EQ(platform::tickCount(), 1000u);
    const int64_t counter = platform::performanceCounter();
    clock->advance(10);
    EXPECT_EQ(platform::tickCount(), 1010u);
    EXPECT_EQ(platform::performanceCounter() - counter, 10 * platform::performanceFrequency() / 1000);
    clock->advanceCounter(500);
    EXPECT_EQ(platform::tickCount(), 1010u);
    // advance(10) added 10000 counts; advanceCounter(500) adds 500 more and leaves the ticks
    // alone.
    EXPECT_EQ(platform::performanceCounter() - counter, 10500);
}

TEST(Clock, VirtualTicksWrapInUnsignedArithmetic)
{
    platform::ScopedVirtualClock clock;
    clock->setTicks(0xFFFFFFF0u);
    const uint32_t before = platform::tickCount();
    clock->advance(0x20);
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10; the unsigned difference below still comes to
    // 0x20.
    EXPECT_EQ(platform::tickCount(), 0x10u);
    EXPECT_EQ(uint32_t(platform::tickCount() - before), 0x20u);
}

TEST(Clock, SteadyClockIsRestoredAndMonotonic)
{
    {
        platform::ScopedVirtualClock clock;
        clock->setTicks(5);
    }
    const uint32_t a = platform::tickCount();
    const int64_t c = platform::performanceCounter();
    // A virtual clock left in place would read 5 here.
    EXPECT_GE(a, 1000u);
    EXPECT_GE(platform::tickCount(), a);
    EXPECT_GT(platform::performanceFrequency(), 0);
    EXPECT_GE(platform::performanceCounter(), c);
}

}  // namespace
