#pragma once

#include <cstdint>

namespace platform {

// The engine's time sources: a 32-bit millisecond tick count (materials,
// scrolling, particles) and a 64-bit performance counter with its frequency
// (the frame timer). A backend is either the machine's steady clock or a
// virtual clock that a test or the headless renderer sets and advances, so
// that two runs of the same script see the same times.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t tickCount() = 0;
    virtual int64_t performanceCounter() = 0;
    virtual int64_t performanceFrequency() = 0;
};

// The machine's monotonic clock (Linux: the steady clock in nanoseconds;
// Windows: GetTickCount and QueryPerformanceCounter, in Clock_win32.cpp).
// The tick count starts near 1000 rather than 0, because the engine stores a
// tick of 0 as "timer not started".
class SteadyClock final : public Clock {
public:
    SteadyClock();
    uint32_t tickCount() override;
    int64_t performanceCounter() override;
    int64_t performanceFrequency() override;

private:
    // The system's tick count at construction, in its own unit.
    int64_t origin;
};

// A clock that moves only when told to. The performance counter runs at
// 1 MHz and follows the tick count; advanceCounter moves it alone, so a
// caller can give a frame a measured duration without moving game time.
class VirtualClock final : public Clock {
public:
    static constexpr uint32_t startTick = 1000;
    static constexpr int64_t counterFrequency = 1000000;

    uint32_t tickCount() override { return ticks; }
    // Each read advances the counter by the read step (0 unless set), so a
    // timed section has a fixed, nonzero duration under the virtual clock.
    int64_t performanceCounter() override;
    int64_t performanceFrequency() override { return counterFrequency; }

    void setTicks(uint32_t milliseconds);
    void advance(uint32_t milliseconds);
    void advanceCounter(int64_t counts) { counter += counts; }
    void setCounterStepPerRead(int64_t counts) { readStep = counts; }

private:
    uint32_t ticks = startTick;
    int64_t counter = int64_t(startTick) * 1000;
    int64_t readStep = 0;
};

// The process-wide time source the engine reads. Until useClock is called it
// is the steady clock; useClock(nullptr) returns to it. The caller keeps the
// clock it installs alive while it is in use.
void useClock(Clock* clock);
Clock& activeClock();

inline uint32_t tickCount() { return activeClock().tickCount(); }
inline int64_t performanceCounter() { return activeClock().performanceCounter(); }
inline int64_t performanceFrequency() { return activeClock().performanceFrequency(); }

// Installs a virtual clock for the lifetime of the guard (tests, headless runs).
class ScopedVirtualClock {
public:
    ScopedVirtualClock() { useClock(&clock); }
    ~ScopedVirtualClock() { useClock(nullptr); }
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
    VirtualClock& operator*() { return clock; }
    VirtualClock* operator->() { return &clock; }

private:
    VirtualClock clock;
};

}  // namespace platform
