/*
 * Routes the process's time reads to the installed clock or, with none installed, to one shared
 * steady clock.
 */
#include "platform/Clock.h"

namespace platform {

namespace {

SteadyClock& steadyClock()
{
    static SteadyClock clock;
    return clock;
}

Clock* installedClock = nullptr;

}  // namespace

int64_t VirtualClock::performanceCounter()
{
    const int64_t now = counter;
    counter += readStep;
    return now;
}

void VirtualClock::setTicks(uint32_t milliseconds)
{
    // The difference is signed and 64-bit, so going back from tick 1500 to 1000 takes 500000 off
    // the counter.
    counter += (int64_t(milliseconds) - int64_t(ticks)) * 1000;
    ticks = milliseconds;
}

void VirtualClock::advance(uint32_t milliseconds)
{
    ticks += milliseconds;
    counter += int64_t(milliseconds) * 1000;
}

void useClock(Clock* clock) { installedClock = clock; }

Clock& activeClock() { return installedClock ? *installedClock : steadyClock(); }

}  // namespace platform
