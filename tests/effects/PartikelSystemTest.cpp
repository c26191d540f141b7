/*
 * Checks how a particle system is read from a record and how it turns its type and sprite indices
 * into particles. The emitter tests compare each particle with a table row and predict random
 * values with a second generator, which must draw in the same order as the engine's. That
 * generator is one shared instance, so tests that depend on its values reset it first. The
 * remaining tests cover the choice of frames from a sprite list and the limits on the index count
 * in a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "ByteFile.h"
#include "effects/PartikelSystem.h"
#include "effects/Random.h"
#include "effects/Sprite.h"
#include "world/DataInputStream.h"

namespace {

// The emitter table, one row per type: what each of its particles gets.
struct EmitterCase {
    // Types without an emitter of their own are listed too, with a count of 0: they must create
    // nothing and draw no random numbers.
    int32_t type;
    int32_t count;
    bool randomVelocity;
    Vec velocity;  // fixed velocity, or the low corner of the box
    Vec velocityMax;
    float speed;
    Vec gravity;
    bool scaled;
    float scale;
    // A value of -1 stands for a drawn lifetime, from 0 to 4999.
    int64_t lifetime;  // -1: random modulo 5000
    // Particle k waits delayBase + k * delayStep: the three of type 5 get 0, 250 and 500.
    uint32_t delayBase;
    uint32_t delayStep;
    uint32_t frameInterval;
    bool fadeOut;
};

// Found by GoogleTest through its name and argument, so a failure shows the type instead of the
// raw bytes of the row.
void PrintTo(const EmitterCase& c, std::ostream* out) { *out << "type " << c.type; }

const EmitterCase emitterCases[] = {
    {0, 0, false, {}, {}, 0, {}, true, 1.0f, 0, 0, 0, 0, false},
    {1, 0, false, {}, {}, 0, {}, true, 1.0f, 0, 0, 0, 0, false},
    {8, 0, false, {}, {}, 0, {}, true, 1.0f, 0, 0, 0, 0, false},
    {-3, 0, false, {}, {}, 0, {}, true, 1.0f, 0, 0, 0, 0, false},
    {2, 1, false, {5, 5, 0}, {}, 0, {0, 0.1f, 0}, true, 1.0f, 10000, 0, 0, 0, false},
    {3, 1, false, {0, 0, 0}, {}, 0, {0, 0, 0}, true, 1.0f, 0, 0, 0, 50, false},
    {4, 10, true, {-5, 80, -5}, {5, 100, 5}, 10.0f, {0, 0.4f, 0}, false, 1.0f, -1, 0, 0, 0, false},
    {5, 3, false, {0, 2, 0}, {}, 0, {0, 0, 0}, true, 0.5f, 500, 0, 250, 0, true},
    {6, 5, true, {-5, 0, -5}, {5, 1, 5}, 1.5f, {0, 0, 0}, true, 1.0f, 10000, 0, 2000, 0, true},
    {7, 1, false, {0, 0, 0}, {}, 0, {0, 0, 0}, true, 1.0f, 0, 10000, 0, 100, false},
};

// The C standard's sample generator seeded with 1, written out here so the
// expected draws do not come from the engine's own generator.
struct SampleGenerator {
    uint64_t next = 1;
    int draw()
    {
        // From the seed 1, next becomes 1103527590; divided by 65536 that is 16838, the first
        // draw.
        next = next * 1103515245u + 12345u;
        return int((next / 65536) % 32768);
    }
};

// One box component as the emitter draws it: whole steps from min.
float boxComponent(int r, float min, float max)
{
    // The first draw, 16838, for the range -5 to 5 has 10 steps: 16838 % 10 = 8, which gives 3.
    // The upper end itself is never reached. Equal limits return min, as a remainder by 0 is
    // undefined.
    const int steps = int(max - min);
    return steps == 0 ? min : float(r % steps) + min;
}

class EmitterTable : public testing::TestWithParam<EmitterCase> {};

TEST_P(EmitterTable, CreatesTheParticlesOfItsType)
{
    const EmitterCase& c = GetParam();
    // Brings the shared generator back to its start, in step with the new SampleGenerator,
    // whatever earlier tests drew.
    Random::instance()->reset();
    SampleGenerator sample;
    PartikelSystem system;
    system.type = c.type;
    system.origin.set(-7.0f, 3.5f, 12.0f);
    system.create({});

    EXPECT_EQ(system.count, c.count);
    ASSERT_EQ(system.particles.size(), size_t(c.count));
    for (int32_t k = 0; k < c.count; ++k) {
        SCOPED_TRACE(k);
        const Partikel& p = *system.particles[size_t(k)];
        EXPECT_EQ(p.oneShot, 0);
        EXPECT_EQ(p.state, Partikel::Waiting);
        EXPECT_EQ(p.start.x, -7.0f);
        EXPECT_EQ(p.start.y, 3.5f);
        EXPECT_EQ(p.start.z, 12.0f);
        EXPECT_EQ(p.position.x, -7.0f);
        EXPECT_EQ(p.position.z, 12.0f);
        EXPECT_EQ(p.randomVelocity, c.randomVelocity);
        Vec velocity = c.velocity;
        if (c.randomVelocity) {
            // Three separate statements fix the order x, y, z; as arguments of one call, the draws
            // could happen in any order.
            const int rx = sample.draw();
            const int ry = sample.draw();
            const int rz = sample.draw();
            velocity.set(boxComponent(rx, c.velocity.x, c.velocityMax.x),
                         boxComponent(ry, c.velocity.y, c.velocityMax.y),
                         boxComponent(rz, c.velocity.z, c.velocityMax.z));
            // The comparison below is exact, so the expected value is computed with the same Vec
            // operations instead of a formula that might round differently.
            velocity.normalize();
            velocity.scale(c.speed);
            EXPECT_EQ(p.speed, c.speed);
        }
        EXPECT_EQ(p.velocity.x, velocity.x);
        EXPECT_EQ(p.velocity.y, velocity.y);
        EXPECT_EQ(p.velocity.z, velocity.z);
        EXPECT_EQ(p.gravity.x, c.gravity.x);
        EXPECT_EQ(p.gravity.y, c.gravity.y);
        EXPECT_EQ(p.gravity.z, c.gravity.z);
        EXPECT_EQ(p.scaled, c.scaled);
        EXPECT_EQ(p.scale, c.scale);
        // Drawn after the particle's three velocity components and before the next particle's;
        // another order would shift all later values.
        const uint32_t lifetime = c.lifetime < 0 ? uint32_t(sample.draw() % 5000) : uint32_t(c.lifetime);
        EXPECT_EQ(p.lifetime, lifetime);
        EXPECT_EQ(p.delay, c.delayBase + c.delayStep * uint32_t(k));
        EXPECT_EQ(p.frameInterval, c.frameInterval);
        EXPECT_EQ(p.fadeOut, c.fadeOut);
    }
    // Nothing else drew from the generator.
    EXPECT_EQ(Random::instance()->next(), sample.draw());
}

INSTANTIATE_TEST_SUITE_P(Types, EmitterTable, testing::ValuesIn(emitterCases));

// The y range of type 6 truncates to 1 and any integer modulo 1 is 0; a draw
// of x = z = 0 would give a standing particle, otherwise the speed is 1.5.
TEST(PartikelSystem, TypeSixVelocitiesLieInTheGroundPlane)
{
    Random::instance()->reset();
    // The generator is not reset between rounds, so the 40 systems of five particles test 200
    // successive velocities.
    for (int round = 0; round < 40; ++round) {
        PartikelSystem system;
        system.type = 6;
        system.create({});
        for (const auto& p : system.particles) {
            EXPECT_EQ(p->velocity.y, 0.0f);
            const float length = p->velocity.length();
            // A length of NaN, as from dividing a zero vector by its length, fails both
            // conditions.
            EXPECT_TRUE(length == 0.0f || std::abs(length - 1.5f) < 1e-5f) << length;
        }
    }
}

std::vector<std::unique_ptr<Sprite>> spritesOfWidths(std::initializer_list<int32_t> widths)
{
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int32_t w : widths) {
        auto s = std::make_unique<Sprite>();
        s->width = w;
        // Twice the width, so that a mix-up of the two sizes shows.
        s->height = w * 2;
        sprites.push_back(std::move(s));
    }
    return sprites;
}

TEST(PartikelSystem, WithoutSpriteIndicesParticlesHaveNoFrames)
{
    // The sprites are there but the system names none of them, so none may be assigned.
    const auto sprites = spritesOfWidths({4, 8});
    PartikelSystem system;
    system.type = 5;
    system.create(sprites);
    ASSERT_EQ(system.particles.size(), 3u);
    for (const auto& p : system.particles) {
        EXPECT_EQ(p->frameCount, 0);
        EXPECT_EQ(p->currentFrame, nullptr);
        EXPECT_EQ(p->width, 0.0f);
    }
}

TEST(PartikelSystem, IndicesOutsideTheSpriteListAreSkippedAndTheLastSpriteSetsTheSize)
{
    const auto sprites = spritesOfWidths({4, 8, 16});
    PartikelSystem system;
    system.type = 4;
    // With three sprites, 3 is just past the end. Only 1, 0 and 2 remain, in that order: the first
    // becomes the current frame, and the last gives width 16 and height 32.
    const int32_t indices[] = {1, 3, -1, 0, 2147483647, 2};
    system.spriteCount = 6;
    std::copy(std::begin(indices), std::end(indices), system.spriteIndices);
    system.create(sprites);
    ASSERT_EQ(system.particles.size(), 10u);
    for (const auto& p : system.particles) {
        ASSERT_EQ(p->frameCount, 3);
        EXPECT_EQ(p->frames[0], sprites[1].get());
        EXPECT_EQ(p->frames[1], sprites[0].get());
        EXPECT_EQ(p->frames[2], sprites[2].get());
        EXPECT_EQ(p->currentFrame, sprites[1].get());
        EXPECT_EQ(p->width, 16.0f);
        EXPECT_EQ(p->height, 32.0f);
    }
}

ByteFile systemRecord(int32_t zone, int32_t type, int32_t indexCount)
{
    ByteFile file;
    // Only the index count is written; the caller appends the indices, which lets a test promise
    // more than it delivers.
    file.int32(zone).int32(type).float64(1.5).float64(-2.25).float64(1e10).int32(indexCount);
    return file;
}

TEST(PartikelSystem, ReadFromKeepsTheFirstFiftyIndicesAndConsumesTheRest)
{
    ByteFile file = systemRecord(42, 6, 53);
    for (int32_t k = 0; k < 53; ++k) {
        file.int32(100 + k);
    }
    // A marker behind the record: it is read correctly only if the three surplus indices were
    // consumed as well.
    file.int32(-777);
    const std::string path = file.write();
    DataInputStream in(path.c_str());
    PartikelSystem system;
    system.readFrom(in);
    EXPECT_EQ(system.zoneId, 42);
    EXPECT_EQ(system.type, 6);
    EXPECT_EQ(system.origin.x, 1.5f);
    EXPECT_EQ(system.origin.y, -2.25f);
    EXPECT_EQ(system.origin.z, 1e10f);
    EXPECT_EQ(system.spriteCount, 50);
    EXPECT_EQ(system.spriteIndices[0], 100);
    // The indices count up from 100, so the fiftieth is 149.
    EXPECT_EQ(system.spriteIndices[49], 149);
    EXPECT_EQ(in.readInt(), -777);
}

// A count that is negative or more than the rest of the file can hold ends
// the record like a read past the end: an error, and the stream at its end.
TEST(PartikelSystem, ReadFromRefusesAnImpossibleIndexCountLikeAShortRead)
{
    // One count below zero, one that needs 12 bytes where 8 are left, and one far beyond the file.
    for (int32_t count : {-1, 3, 1 << 21}) {
        SCOPED_TRACE(count);
        ByteFile file = systemRecord(1, 5, count);
        file.int32(7).int32(8);  // room for two indices only
        const std::string path = file.write();
        DataInputStream in(path.c_str());
        PartikelSystem system;
        EXPECT_THROW(system.readFrom(in), std::exception);
        EXPECT_EQ(in.remaining(), 0);
    }
}

}  // namespace
