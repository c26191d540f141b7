#include "platform/Clock.h"

#include <windows.h>

namespace platform {

SteadyClock::SteadyClock() : origin(GetTickCount()) {}

// The system's own 32-bit millisecond count, moved to start near 1000. The
// difference is taken in 32 bits, so it wraps after about 49.7 days as the
// count itself does; every reader takes unsigned differences.
uint32_t SteadyClock::tickCount()
{
    return VirtualClock::startTick + (GetTickCount() - uint32_t(origin));
}

int64_t SteadyClock::performanceCounter()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

// Fixed at boot; asked every time all the same, since a call costs next to
// nothing and the timer divides by it once per reading.
int64_t SteadyClock::performanceFrequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace platform
