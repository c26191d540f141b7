/*
 * Checks that the shared Random instance follows the C standard's sample sequence and can be
 * restarted. The instance keeps its state between tests, so each one calls reset before drawing.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/Random.h"

namespace {

// The C standard's sample generator, written out with a 64-bit state as the
// standard's unsigned long may be.
struct SampleGenerator {
    uint64_t next = 1;
    int draw()
    {
        next = next * 1103515245u + 12345u;
        // Takes bits 16 to 30. Carries only move upwards, so a 32-bit state gives the same values.
        return int((next / 65536) % 32768);
    }
};

TEST(Random, FollowsTheSampleGeneratorSeededWithOne)
{
    Random& random = *Random::instance();
    random.reset();
    const int known[] = {16838, 5758, 10113, 17515, 31051};
    SampleGenerator sample;
    for (int expected : known) {
        // Checks the reference itself before the long comparison relies on it.
        EXPECT_EQ(sample.draw(), expected);
    }
    sample = SampleGenerator{};
    for (int i = 0; i < 10000; ++i) {
        const int value = random.next();
        ASSERT_EQ(value, sample.draw()) << "draw " << i;
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Random::Max);
    }
}

TEST(Random, ResetStartsTheSequenceAgain)
{
    Random& random = *Random::instance();
    random.reset();
    const int first = random.next();
    const int second = random.next();
    random.next();
    random.reset();
    EXPECT_EQ(random.next(), first);
    EXPECT_EQ(random.next(), second);
}

}  // namespace
