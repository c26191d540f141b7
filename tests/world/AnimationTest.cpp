/*
 * Steps animations tick by tick and compares the offset, phase and active flag with values worked
 * out by hand. Most cases use the default step of 2 and range of 128, so turning points fall at
 * tick 65, where the offset first exceeds the range. Later tests read animations from bytes and
 * exercise the manager, a shared instance whose list is emptied around each test.
 */
#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "world/AnimationManager.h"
#include "world/DataInputStream.h"

using recordbytes::RecordBytes;

namespace {

void run(Animation& a, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        a.update();
    }
}

// Exact comparison works because the steps are whole numbers that a float holds without rounding.
// The x and z checks catch movement along a wrong axis.
void expectOffset(const Animation& a, float y)
{
    EXPECT_EQ(a.offset.x, 0.0f);
    EXPECT_EQ(a.offset.y, y);
    EXPECT_EQ(a.offset.z, 0.0f);
}

TEST(Animation, DefaultsAndTheIdConstructor)
{
    const Animation a(42);
    EXPECT_EQ(a.id, 42);
    EXPECT_EQ(a.linkedIndex, -1);
    EXPECT_EQ(a.step.y, 2.0f);
    EXPECT_EQ(a.range, 128);
    EXPECT_EQ(a.mode, 2);
    EXPECT_EQ(a.active, 0);
}

TEST(Animation, InactiveDoesNotMove)
{
    Animation a;
    run(a, 10);
    expectOffset(a, 0);
}

// Step (0, 2, 0), range 128: 64 ticks reach 128, which is not beyond it; the
// 65th reaches 130.
TEST(Animation, OneShotStopsWhereItPassesTheRange)
{
    Animation a;
    a.active = 1;
    run(a, 64);
    expectOffset(a, 128);
    EXPECT_EQ(a.active, 1);
    a.update();
    expectOffset(a, 130);
    EXPECT_EQ(a.active, 0);
    run(a, 5);
    expectOffset(a, 130);
}

TEST(Animation, LoopRestartsFromTheOrigin)
{
    Animation a;
    a.active = 1;
    a.mode = Animation::Loop;
    // The tick that passes the range also puts the offset back to 0, so 130 is never seen from
    // outside.
    run(a, 64);
    expectOffset(a, 128);
    a.update();
    expectOffset(a, 0);
    a.update();
    expectOffset(a, 2);
    EXPECT_EQ(a.active, 1);
}

TEST(Animation, BackAndForthReturnsAndGoesOutAgain)
{
    Animation a;
    a.active = 1;
    a.mode = Animation::BackAndForth;
    run(a, 65);
    expectOffset(a, 130);  // turning does not also step back in the same tick
    EXPECT_EQ(a.phase, 1);
    // The way back takes 65 ticks too, 130 / 2, and the animation stays active for the next round.
    run(a, 65);
    expectOffset(a, 0);
    EXPECT_EQ(a.phase, 0);
    EXPECT_EQ(a.active, 1);
    a.update();
    expectOffset(a, 2);
}

TEST(Animation, TriggeredDoorGoesOutWaitsComesBackAndStops)
{
    Animation a;
    // Triggering returns the animation itself, switches it to the door mode and starts it.
    EXPECT_EQ(&a.trigger(), &a);
    EXPECT_EQ(a.mode, Animation::Door);
    run(a, 65);
    expectOffset(a, 130);
    EXPECT_EQ(a.delay, Animation::DoorWait);
    // The whole wait passes without movement. The return then takes 65 ticks: 64 lead to 2, and
    // the last one reaches 0 and stops the door.
    run(a, 90);
    expectOffset(a, 130);
    run(a, 64);
    expectOffset(a, 2);
    EXPECT_EQ(a.active, 1);
    a.update();
    expectOffset(a, 0);
    EXPECT_EQ(a.active, 0);
    EXPECT_EQ(a.phase, 0);
}

TEST(Animation, TriggerWhileReturningKeepsReturning)
{
    Animation a;
    a.trigger();
    // 65 ticks out, 90 waiting and 10 back give 130 - 20 = 110. The second trigger neither
    // reverses the door nor restarts the wait, so 55 more ticks close it.
    run(a, 65 + 90 + 10);
    expectOffset(a, 110);
    a.trigger();
    a.update();
    expectOffset(a, 108);
    run(a, 54);
    expectOffset(a, 0);
    EXPECT_EQ(a.active, 0);
}

TEST(Animation, RecordIsEightIntsInOrder)
{
    RecordBytes record;
    // The order is id, linked index, the three parts of the step, range, mode and active. The step
    // is stored as integers but held as floats.
    record.i32(11).i32(2).i32(1).i32(-3).i32(4).i32(50).i32(5).i32(1);
    DataInputStream in(record.writeTemp().c_str());
    Animation a;
    a.readFrom(in);
    EXPECT_EQ(a.id, 11);
    EXPECT_EQ(a.linkedIndex, 2);
    EXPECT_EQ(a.step.x, 1.0f);
    EXPECT_EQ(a.step.y, -3.0f);
    EXPECT_EQ(a.step.z, 4.0f);
    EXPECT_EQ(a.range, 50);
    EXPECT_EQ(a.mode, 5);
    EXPECT_EQ(a.active, 1);
}

// The manager outlives each test, so the list is cleared on both sides to keep entries from
// leaking into or out of a test.
class AnimationManagerTest : public testing::Test {
protected:
    void SetUp() override { manager->animations.clear(); }
    void TearDown() override { manager->animations.clear(); }

    void add(int32_t id) { manager->animations.push_back(std::make_unique<Animation>(id)); }

    AnimationManager* manager = AnimationManager::instance();
};

TEST_F(AnimationManagerTest, GetOutsideTheListGivesTheDefault)
{
    add(4);
    add(6);
    EXPECT_EQ(manager->get(-1), &manager->defaultAnimation);
    // Index 2 is one past the last of two entries.
    EXPECT_EQ(manager->get(2), &manager->defaultAnimation);
    EXPECT_EQ(manager->get(1), manager->animations[1].get());
}

TEST_F(AnimationManagerTest, IndexOfTakesTheFirstAndAppendsAMissingIdOnce)
{
    add(4);
    add(4);
    EXPECT_EQ(manager->indexOf(4), 0);
    // Looking up an unknown id adds an inactive animation at the end and returns its place; asking
    // again finds that entry, so the list grows just once.
    EXPECT_EQ(manager->indexOf(8), 2);
    EXPECT_EQ(manager->indexOf(8), 2);
    ASSERT_EQ(manager->animations.size(), 3u);
    EXPECT_EQ(manager->animations[2]->id, 8);
    EXPECT_EQ(manager->animations[2]->active, 0);
}

TEST_F(AnimationManagerTest, UpdateAllMovesTheListButNeverTheDefault)
{
    add(1);
    manager->animations[0]->active = 1;
    manager->defaultAnimation.active = 1;  // even if someone starts it
    // An index outside the list leads to the default, so this trigger acts on the shared default
    // animation as well.
    manager->get(-1)->trigger();
    manager->updateAll();
    EXPECT_EQ(manager->animations[0]->offset.y, 2.0f);
    EXPECT_EQ(manager->defaultAnimation.offset.y, 0.0f);
    // Clearing the list does not touch the default, so this test has to reset it for those that
    // follow.
    manager->defaultAnimation.reset();
}

TEST_F(AnimationManagerTest, SectionReplacesTheListAndKeepsWhatWasReadBeforeACut)
{
    add(99);
    RecordBytes section;
    // The count promises three records, but only the first has all eight integers; the second ends
    // after two. The complete one is kept, the partial one is dropped, and the earlier entry 99 is
    // gone.
    section.i32(3).i32(11).i32(-1).i32(0).i32(2).i32(0).i32(128).i32(7).i32(0).i32(12).i32(0);
    DataInputStream in(section.writeTemp().c_str());
    testing::internal::CaptureStdout();
    manager->readFrom(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EOF");
    ASSERT_EQ(manager->animations.size(), 1u);
    EXPECT_EQ(manager->animations[0]->id, 11);
    EXPECT_EQ(manager->animations[0]->mode, 7);
}

}  // namespace
