#include "effects/Random.h"

namespace {
Random* single = nullptr;
}

Random* Random::instance()
{
    if (!single) {
        single = new Random();
    }
    return single;
}

Random::~Random()
{
    if (single == this) {
        single = nullptr;
    }
}

// next = next * 1103515245 + 12345, result bits 16 .. 30 of the new state.
int Random::next()
{
    state = state * 1103515245u + 12345u;
    return int((state / 65536u) % 32768u);
}
