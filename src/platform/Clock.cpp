/*
 * Answers the engine's time reads from the installed clock, or from the steady clock while none is
 * installed. The steady clock takes both readings from one nanosecond source; the virtual one
 * changes only through calls on it.
 */
#include "platform/Clock.h"

#include <chrono>

namespace platform {

namespace {

int64_t steadyNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

SteadyClock& steadyClock()
{
    // Built on first use, so ticks count from the first read that reaches it, not from program
    // start.
    static SteadyClock clock;
    return clock;
}

Clock* installedClock = nullptr;

}  // namespace

SteadyClock::SteadyClock() : originNanoseconds(steadyNanoseconds()) {}

uint32_t SteadyClock::tickCount()
{
    // Wraps after about 49.7 days, like any 32-bit millisecond counter; every
    // reader takes unsigned differences.
    const int64_t elapsed = steadyNanoseconds() - originNanoseconds;
    return uint32_t(VirtualClock::startTick + elapsed / 1000000);
}

int64_t SteadyClock::performanceCounter() { return steadyNanoseconds(); }

int64_t SteadyClock::performanceFrequency() { return 1000000000; }

int64_t VirtualClock::performanceCounter()
{
    const int64_t now = counter;
    counter += readStep;
    return now;
}

void VirtualClock::setTicks(uint32_t milliseconds)
{
    // Signed difference, so an earlier tick moves the counter back; from 1000 to 1500 adds 500000,
    // keeping any counts added separately.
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
