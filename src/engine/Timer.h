#pragma once

#include <cstdint>

// A stopwatch on the performance counter; read any number of times after one start.
class Timer {
public:
    Timer() = default;
    virtual ~Timer() = default;

    void start();
    // Seconds since start.
    double elapsed();

    int64_t frequency = 0;
    int64_t startCount = 0;
    int64_t nowCount = 0;
};
