#include "platform/Clock.h"

#include <chrono>

namespace platform {

namespace {

int64_t steadyNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SteadyClock::SteadyClock() : origin(steadyNanoseconds()) {}

uint32_t SteadyClock::tickCount()
{
    // Wraps after about 49.7 days, like any 32-bit millisecond counter; every
    // reader takes unsigned differences.
    const int64_t elapsed = steadyNanoseconds() - origin;
    return uint32_t(VirtualClock::startTick + elapsed / 1000000);
}

int64_t SteadyClock::performanceCounter() { return steadyNanoseconds(); }

int64_t SteadyClock::performanceFrequency() { return 1000000000; }

}  // namespace platform
