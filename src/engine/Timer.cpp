/*
 * Turns the performance counter ticks since start into seconds, asking for the frequency again at
 * each reading.
 */
#include "engine/Timer.h"

#include "platform/Clock.h"

void Timer::start() { startCount = platform::performanceCounter(); }

double Timer::elapsed()
{
    frequency = platform::performanceFrequency();
    nowCount = platform::performanceCounter();
    return double(nowCount - startCount) / double(frequency);
}
