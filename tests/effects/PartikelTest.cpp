/*
 * Runs particles, their system and projected 2D objects through exact checks of state, position,
 * frame and screen corners. Tests that depend on time create a ScopedVirtualClock first, then
 * alternate updates with clock advances, because a particle changes state only when it is stepped.
 * makeSystem builds a system with its particles, and recordLife turns a run of it into a list of
 * births and expiries per particle. State timing follows the clock, while motion follows the
 * number of updates, so some tests move a particle with the clock standing still.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/Partikel.h"
#include "effects/PartikelSystem.h"
#include "effects/Random.h"
#include "effects/Sprite.h"
#include "geometry/Matrix.h"
#include "platform/Clock.h"

namespace {

// One flip of a particle's alive state and the tick at which it was seen. The defaulted comparison
// lets whole histories be compared with a single EXPECT_EQ.
struct Change {
    uint32_t tick;
    bool alive;
    bool operator==(const Change&) const = default;
};

// GoogleTest prints values through this operator, so a failed comparison shows entries such as
// born@1001 and not raw bytes.
std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << (c.alive ? "born@" : "expired@") << c.tick;
}

// Updates the system once at the current tick, then once per millisecond up
// to lastTick, and records every change of each particle's alive state.
std::vector<std::vector<Change>> recordLife(PartikelSystem& system, platform::VirtualClock& clock,
                                            uint32_t lastTick)
{
    std::vector<std::vector<Change>> changes(system.particles.size());
    // Everything starts as not alive, so a particle already alive at the first update would be
    // recorded as born at that tick.
    std::vector<bool> alive(system.particles.size(), false);
    for (;;) {
        system.update();
        for (size_t i = 0; i < system.particles.size(); ++i) {
            if (system.particles[i]->isAlive() != alive[i]) {
                alive[i] = !alive[i];
                changes[i].push_back({clock.tickCount(), alive[i]});
            }
        }
        // Tested after the update and the recording, so lastTick itself is still sampled and the
        // clock is left standing there for the caller.
        if (clock.tickCount() >= lastTick) {
            return changes;
        }
        // Steps of one millisecond make the recorded ticks exact; with larger steps a birth would
        // show up late, at the next sampled tick.
        clock.advance(1);
    }
}

std::unique_ptr<PartikelSystem> makeSystem(int32_t type, const std::vector<std::unique_ptr<Sprite>>& sprites,
                                           int32_t spriteCount)
{
    auto system = std::make_unique<PartikelSystem>();
    system->type = type;
    system->origin.set(10.0f, 20.0f, 30.0f);
    system->spriteCount = spriteCount;
    for (int32_t k = 0; k < spriteCount; ++k) {
        // Slot k refers to sprite k, so a test can expect frame n to be sprites[n].
        system->spriteIndices[k] = k;
    }
    // Called after the fields are filled, because the particles come out of this call. Their
    // frames point at the caller's Sprite objects, so those must stay alive while frames are used.
    system->create(sprites);
    return system;
}

// Born when more than delay ms have passed since the first update (the
// system's first update is at 1000), alive for lifetime + 1 ms, then waiting
// its own delay again from the tick of expiry.
TEST(PartikelTiming, TypeFiveBirthsAndDeathsFollowDelayAndLifetime)
{
    platform::ScopedVirtualClock clock;
    const std::vector<std::unique_ptr<Sprite>> noSprites;
    auto system = makeSystem(5, noSprites, 0);
    const auto changes = recordLife(*system, *clock, 2100);
    ASSERT_EQ(changes.size(), 3u);
    // Delay 0 and lifetime 500: born at 1001, 1 ms after the first update. At 1501 exactly 500 ms
    // have passed, which is not yet more than the lifetime, so it expires at 1502 and is born
    // again at 1503.
    const std::vector<Change> first = {{1001, true}, {1502, false}, {1503, true}, {2004, false}, {2005, true}};
    // Delay 250: 1251 - 1000 = 251 is the first wait above 250. After the expiry at 1752 the same
    // wait ends at 1752 + 251 = 2003.
    const std::vector<Change> second = {{1251, true}, {1752, false}, {2003, true}};
    // Delay 500: the next birth would come at 2002 + 501 = 2503, after the recording has ended.
    const std::vector<Change> third = {{1501, true}, {2002, false}};
    EXPECT_EQ(changes[0], first);
    EXPECT_EQ(changes[1], second);
    EXPECT_EQ(changes[2], third);
}

TEST(PartikelTiming, TypeSevenIsBornAfterTenSecondsStaysAndAnimatesEvery100ms)
{
    platform::ScopedVirtualClock clock;
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        sprites.push_back(std::make_unique<Sprite>());
    }
    auto system = makeSystem(7, sprites, 3);
    ASSERT_EQ(system->particles.size(), 1u);
    Partikel& particle = *system->particles[0];

    // 1000 + 10001 = 11001 is the first tick more than ten seconds after the first update. The
    // clock stays there, so the loop below starts at the tick of birth.
    const auto changes = recordLife(*system, *clock, 11001);
    const std::vector<Change> born = {{11001, true}};
    EXPECT_EQ(changes[0], born);

    // Drawn once per millisecond from its birth: a change when more than
    // 100 ms have passed since the last one, wrapping after three frames.
    std::vector<std::pair<uint32_t, int32_t>> frameChanges;
    // No frame has index -1, so the first draw is recorded as a change too.
    int32_t shown = -1;
    for (;;) {
        system->update();
        ASSERT_TRUE(particle.isAlive());
        particle.nextFrame();
        if (particle.frameIndex != shown) {
            shown = particle.frameIndex;
            frameChanges.push_back({clock->tickCount(), shown});
        }
        ASSERT_EQ(particle.currentFrame, sprites[size_t(shown)].get());
        // Ends before the next change, due at 11304 + 101 = 11405.
        if (clock->tickCount() == 11400) {
            break;
        }
        clock->advance(1);
    }
    const std::vector<std::pair<uint32_t, int32_t>> expected = {
        {11001, 0}, {11102, 1}, {11203, 2}, {11304, 0}};
    EXPECT_EQ(frameChanges, expected);

    // Far longer than the other lifetimes used here, to show that this type does not expire.
    clock->advance(1000000);
    system->update();
    EXPECT_TRUE(particle.isAlive());
}

TEST(PartikelTiming, OneShotParticleDiesForGoodWhenItsLifetimeEnds)
{
    platform::ScopedVirtualClock clock;
    // Built with 1, the particle ends in Dead; those built with 0 wait and are born again.
    // stepState gives 0 while waiting, 3 on the step of birth, 1 while alive and 4 once dead.
    Partikel particle(1);
    particle.setLifetime(10);
    EXPECT_EQ(particle.stepState(), 0);
    clock->advance(1);
    EXPECT_EQ(particle.stepState(), 3);
    // The age is now exactly the lifetime of 10 ms, which still counts as alive; the eleventh
    // millisecond ends it.
    clock->advance(10);
    EXPECT_EQ(particle.stepState(), 1);
    clock->advance(1);
    particle.update();
    EXPECT_EQ(particle.state, Partikel::Dead);
    clock->advance(100000);
    EXPECT_EQ(particle.stepState(), 4);
    EXPECT_FALSE(particle.isAlive());
}

TEST(PartikelTiming, TimersCarryOnAcrossTheTickCountWrap)
{
    platform::ScopedVirtualClock clock;
    // Sixteen ticks before the 32-bit count returns to 0. Elapsed time has to be an unsigned
    // difference: 4 - 0xFFFFFFF0 gives 20, not yet more than the delay, and 5 gives 21.
    clock->setTicks(0xFFFFFFF0u);
    Partikel particle(0);
    particle.setDelay(20).setLifetime(5);
    EXPECT_EQ(particle.stepState(), 0);
    clock->setTicks(4);  // 20 ms later
    EXPECT_EQ(particle.stepState(), 0);
    clock->setTicks(5);  // 21 ms later
    EXPECT_EQ(particle.stepState(), 3);
}

// The first alive update leaves the particle at start; after that
// start + v*t - g*t*t*0.5 with t the updates since birth.
TEST(PartikelMotion, TypeTwoFollowsItsBallisticPath)
{
    platform::ScopedVirtualClock clock;
    const std::vector<std::unique_ptr<Sprite>> noSprites;
    auto system = makeSystem(2, noSprites, 0);
    Partikel& particle = *system->particles[0];
    // This update only starts the wait; the one a millisecond later is the birth, which leaves age
    // at 0.
    system->update();
    clock->advance(1);
    system->update();
    ASSERT_TRUE(particle.isAlive());
    EXPECT_EQ(particle.age, 0.0f);
    for (int t = 0; t < 6; ++t) {
        // The clock is not advanced here: each update moves the particle by one t. The position is
        // worked out from the old age, then age goes up, hence ft + 1 below.
        system->update();
        const float ft = float(t);
        EXPECT_FLOAT_EQ(particle.position.x, 10.0f + 5.0f * ft);
        EXPECT_FLOAT_EQ(particle.position.y, 20.0f + 5.0f * ft - 0.1f * ft * ft * 0.5f);
        EXPECT_FLOAT_EQ(particle.position.z, 30.0f);
        EXPECT_EQ(particle.age, ft + 1.0f);
    }
    // The last pass had t = 5: 5 * 5 = 25 upwards, less 0.1 * 25 * 0.5 = 1.25.
    EXPECT_FLOAT_EQ(particle.position.y, 20.0f + 25.0f - 1.25f);
}

TEST(PartikelMotion, RebirthReturnsToStartAndRestartsTheCount)
{
    platform::ScopedVirtualClock clock;
    Partikel particle(0);
    particle.initFixed(Vec(1, 2, 3), Vec(1, 0, 0), Vec(0, 0, 0));
    particle.setLifetime(5);
    particle.update();
    clock->advance(1);
    particle.update();  // born
    // Four alive updates use t = 0, 1, 2 and 3, so x ends at 1 + 3 = 4.
    for (int i = 0; i < 4; ++i) {
        particle.update();
    }
    EXPECT_FLOAT_EQ(particle.position.x, 4.0f);
    // Six milliseconds since the birth exceed the lifetime of 5.
    clock->advance(6);
    particle.update();  // expired
    EXPECT_FALSE(particle.isAlive());
    clock->advance(1);
    particle.update();  // born again
    EXPECT_TRUE(particle.isAlive());
    EXPECT_EQ(particle.age, 0.0f);
    // The birth itself puts the particle back at its start, before any alive update has run.
    EXPECT_FLOAT_EQ(particle.position.x, 1.0f);
}

TEST(PartikelAnimation, FrameIntervalZeroChangesAtEveryDrawAMillisecondApart)
{
    platform::ScopedVirtualClock clock;
    Sprite a, b;
    Partikel particle(0);
    particle.addFrame(&a);
    particle.addFrame(&b);
    particle.nextFrame();
    EXPECT_EQ(particle.currentFrame, &a);
    // Still the same tick: 0 ms is not more than an interval of 0, so drawing twice in one tick
    // keeps the frame.
    particle.nextFrame();
    EXPECT_EQ(particle.currentFrame, &a);
    clock->advance(1);
    particle.nextFrame();
    EXPECT_EQ(particle.currentFrame, &b);
    particle.nextFrame();
    EXPECT_EQ(particle.currentFrame, &b);
    clock->advance(1);
    particle.nextFrame();
    EXPECT_EQ(particle.currentFrame, &a);
}

// The draws are 500 ms apart, so a change is due each time: a single frame must wrap onto itself,
// and an empty list must leave currentFrame null.
TEST(PartikelAnimation, SingleFrameAndNoFrames)
{
    platform::ScopedVirtualClock clock;
    Sprite only;
    Partikel one(0);
    one.addFrame(&only);
    Partikel none(0);
    for (int i = 0; i < 3; ++i) {
        one.nextFrame();
        none.nextFrame();
        clock->advance(500);
    }
    EXPECT_EQ(one.currentFrame, &only);
    EXPECT_EQ(one.frameIndex, 0);
    EXPECT_EQ(none.currentFrame, nullptr);
}

TEST(PartikelAnimation, AFrameBeyondFiftyIsIgnored)
{
    // Sized once before the loop, because the particle keeps pointers to the elements and a
    // growing vector would move them.
    std::vector<Sprite> sprites(51);
    Partikel particle(0);
    for (Sprite& s : sprites) {
        particle.addFrame(&s);
    }
    EXPECT_EQ(particle.frameCount, 50);
    EXPECT_EQ(particle.frames[49], &sprites[49]);
    // Adding the first frame already makes it current, without a call to nextFrame.
    EXPECT_EQ(particle.currentFrame, &sprites[0]);
}

TEST(PartikelFade, ProgressIsTheRawShareOfTheLifetime)
{
    platform::ScopedVirtualClock clock;
    Partikel endless(0);
    // With no lifetime set there is nothing to take a share of, so the result is 0.
    EXPECT_EQ(endless.fadeProgress(), 0.0);

    Partikel particle(0);
    particle.setLifetime(500);
    particle.update();
    clock->advance(1);
    particle.update();  // born at 1001
    clock->advance(250);
    // 250 of 500 ms since the birth at 1001; a further 350 make it 600 / 500 = 1.2.
    EXPECT_DOUBLE_EQ(particle.fadeProgress(), 0.5);
    clock->advance(350);
    // Not updated since: the share passes 1, the sprite mapper clamps it.
    EXPECT_DOUBLE_EQ(particle.fadeProgress(), 1.2);
}

// A component whose range truncates to 0 takes its minimum; the draw for it
// is still taken, so the sequence stays the same whatever the box.
TEST(PartikelVelocity, ZeroRangeTakesTheMinimumAndStillDraws)
{
    Random& random = *Random::instance();
    random.reset();
    // Skips the draws for x, y and z, so that fourth is what must follow initRandom.
    for (int i = 0; i < 3; ++i) {
        random.next();
    }
    const int fourth = random.next();
    random.reset();
    Partikel particle(0);
    // The ranges 0.5, 0.9 and 0 all truncate to 0, leaving (3, 4, 0). Its length is 5, so a speed
    // of 10 doubles it to (6, 8, 0).
    particle.initRandom(Vec(0, 0, 0), Vec(3, 4, 0), Vec(3.5f, 4.9f, 0), 10.0f, Vec(0, 0, 0));
    EXPECT_FLOAT_EQ(particle.velocity.x, 6.0f);
    EXPECT_FLOAT_EQ(particle.velocity.y, 8.0f);
    EXPECT_EQ(particle.velocity.z, 0.0f);
    EXPECT_EQ(random.next(), fourth);
}

TEST(Object2D, ProjectScaledShrinksWithDistancePixelSizedDoesNot)
{
    const float focal = 554.0f;
    const float k = 554.0f / 100.0f;
    // Both depths must give the same picture: projection goes by the distance and not by its sign.
    for (float z : {100.0f, -100.0f}) {
        Object2D scaled;
        scaled.setSize(20.0f, 10.0f);
        scaled.setHalfScale();
        scaled.viewPosition.set(10.0f, 5.0f, z);
        EXPECT_TRUE(scaled.project(focal));
        EXPECT_FLOAT_EQ(scaled.screenX, k * 10.0f);
        EXPECT_FLOAT_EQ(scaled.screenY, k * 5.0f);
        // Half of the width 20 is 10 units, halved again by the half scale, then projected: (10 -
        // 5) * 5.54 = 27.7. Corners run clockwise from the top left, with y pointing up.
        EXPECT_FLOAT_EQ(scaled.corners[0].x, (10.0f - 0.5f * 10.0f) * k);
        EXPECT_FLOAT_EQ(scaled.corners[0].y, (5.0f + 0.5f * 5.0f) * k);
        EXPECT_FLOAT_EQ(scaled.corners[2].x, (10.0f + 0.5f * 10.0f) * k);
        EXPECT_FLOAT_EQ(scaled.corners[2].y, (5.0f - 0.5f * 5.0f) * k);

        Object2D pixels;
        pixels.setScaled(false);
        pixels.setSize(20.0f, 10.0f);
        pixels.viewPosition.set(10.0f, 5.0f, z);
        pixels.project(focal);
        // Here only the centre is projected; half the width is taken off afterwards in pixels:
        // 55.4 - 10 = 45.4.
        EXPECT_FLOAT_EQ(pixels.corners[0].x, k * 10.0f - 10.0f);
        EXPECT_FLOAT_EQ(pixels.corners[0].y, k * 5.0f + 5.0f);
        EXPECT_FLOAT_EQ(pixels.corners[2].x, k * 10.0f + 10.0f);
        EXPECT_FLOAT_EQ(pixels.corners[2].y, k * 5.0f - 5.0f);

        // Top-right and bottom-left complete the rectangle.
        for (const Object2D* o : {&scaled, &pixels}) {
            EXPECT_EQ(o->corners[1].x, o->corners[2].x);
            EXPECT_EQ(o->corners[1].y, o->corners[0].y);
            EXPECT_EQ(o->corners[3].x, o->corners[0].x);
            EXPECT_EQ(o->corners[3].y, o->corners[2].y);
        }
    }
}

TEST(Object2D, TransformTranslatesBeforeRotatingAndKeepsThePosition)
{
    Object2D object;
    object.setPosition(Vec(11.0f, 0.0f, 0.0f));
    Matrix translate;
    translate.setTranslation(Vec(-10.0f, 0.0f, 0.0f));
    Matrix rotate;
    rotate.setRotationY(180);
    object.transform(translate, rotate);
    // (1, 0, 0) turned half way round; rotating first would give (-1, 0, 0)
    // and then (-11, 0, 0).
    // The table's 180 degrees are 3.14 radians, hence the tolerance.
    EXPECT_NEAR(object.viewPosition.x, -1.0f, 0.01f);
    EXPECT_NEAR(object.viewPosition.z, 0.0f, 0.01f);
    // The result goes to viewPosition alone, so the object can be transformed again without adding
    // up earlier moves.
    EXPECT_EQ(object.position.x, 11.0f);
}

}  // namespace
