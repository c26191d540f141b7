#pragma once

#include <cstdint>

// The engine's one pseudo-random generator: values 0 .. 32767 from the
// sample linear congruential generator of the C standard, seeded with 1 and
// never reseeded, so every run draws the same sequence. Emitters draw from it
// while the world loads; reset exists so that tests can start the sequence
// again.
class Random {
public:
    static constexpr int Max = 32767;

    static Random* instance();
    virtual ~Random();
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    int next();
    // Back to the state after seeding with 1.
    void reset() { state = 1; }

private:
    Random() = default;

    // Only the low 32 bits of the state reach the result, so a 32-bit
    // unsigned state gives the sequence of any wider one.
    uint32_t state = 1;
};
