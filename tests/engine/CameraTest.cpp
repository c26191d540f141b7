/*
 * Drives the camera one update at a time, without rendering, and checks walking, blocking,
 * portals, doors, floors, head bob and turning. The fixture puts the camera into zone 1 of the
 * shared Map; a test then adds tiles, sets a mode, runs updates and reads the position or
 * direction. Since nothing is rendered, the view corners stay as addTile left them even after the
 * camera has moved.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/Camera.h"
#include "engine/Map.h"
#include "geometry/TArc.h"
#include "support/TestWorlds.h"
#include "world/AnimationManager.h"

namespace {

using Corners = std::array<Vec, 4>;

// The camera tests its moves against the camera-space corners that the last
// frame left in the tiles; these fixtures put tiles there directly, with the
// eye at the origin looking along +z.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera = Camera::instance();
        camera->zone = 1;
        camera->position.set(0, 0, 0);
        camera->direction.set(0, 0, 1);
        camera->eyeHeight = 50;
        here = addZone(1);
    }

    Zone* addZone(int32_t id)
    {
        auto zone = std::make_unique<Zone>();
        zone->id = id;
        // The map takes ownership; the raw pointer stays valid because moving a unique_ptr does
        // not move the zone itself.
        Zone* raw = zone.get();
        Map::instance()->zones.push_back(std::move(zone));
        return raw;
    }

    // Fills in by hand what the camera reads from a tile: type, zone, view corners and plane. The
    // animation index -1 stands for no door, and a test that wants one overwrites it through the
    // returned reference, which lives until the zone's tiles are cleared.
    Tile& addTile(Zone& zone, int32_t type, const Corners& c)
    {
        auto tile = std::make_unique<Tile>();
        tile->type = type;
        tile->zoneId = zone.id;
        tile->animation = -1;
        for (size_t i = 0; i < 4; ++i) {
            tile->viewVertices[i].Vec::assign(c[i]);
        }
        // The fifth vertex repeats corner 0, so that the edge from 3 to 4 closes the outline.
        tile->viewVertices[4].assign(tile->viewVertices[0]);
        // As a loaded tile: the plane through corners 0, 2, 1.
        tile->fromPoints(c[0], c[2], c[1]);
        Tile& raw = *tile;
        zone.tiles.push_back(std::move(tile));
        return raw;
    }

    // A square across the view at depth z, corner 0 to 1 along x.
    Tile& wallAt(float z, int32_t type = Tile::Wall)
    {
        return addTile(*here, type, {Vec(-50, -50, z), Vec(50, -50, z), Vec(50, 50, z), Vec(-50, 50, z)});
    }

    // Puts the walk mode back to 0 at the end, so later updates in the same test do not walk on.
    void walkForward(int frames)
    {
        camera->setWalkMode(Camera::Forward);
        for (int i = 0; i < frames; ++i) {
            camera->update();
        }
        camera->setWalkMode(0);
    }

    testworld::EngineSession session;
    Camera* camera = nullptr;
    Zone* here = nullptr;
};

// Three frames of 20 give 60; one more with a direction of length 2 adds 40 and gives 100.
TEST_F(CameraTest, WalksTwentyUnitsPerFrameAlongItsDirection)
{
    walkForward(3);
    EXPECT_FLOAT_EQ(camera->position.z, 60.0f);
    camera->direction.set(0, 0, 2);  // not normalised: its length scales the step
    walkForward(1);
    EXPECT_FLOAT_EQ(camera->position.z, 100.0f);
}

// A step of 20 would reach neither wall, so it is the longer probe that decides: 25 lies within 30
// and the camera stays at 0, 35 lies beyond it and the full step is taken.
TEST_F(CameraTest, WallWithinTheThirtyUnitProbeBlocks)
{
    const struct {
        float wallZ;
        float expectedZ;
    } cases[] = {{25.0f, 0.0f}, {35.0f, 20.0f}};
    for (const auto& c : cases) {
        // The wall at 25 has to go first, or it would block the second case as well.
        here->tiles.clear();
        camera->position.set(0, 0, 0);
        wallAt(c.wallZ);
        walkForward(1);
        EXPECT_FLOAT_EQ(camera->position.z, c.expectedZ) << "wall at " << c.wallZ;
    }
}

// A portal inside the probe distance does not block: the camera ends at 20, past the portal at 15.
// Zone 9 is not in the map, so the target id is taken over without the zone having to exist.
TEST_F(CameraTest, PortalWithinOneStepChangesTheZone)
{
    wallAt(15.0f, Tile::Portal).targetZoneId = 9;
    walkForward(1);
    EXPECT_EQ(camera->getZone(), 9);
    EXPECT_FLOAT_EQ(camera->position.z, 20.0f);
}

TEST_F(CameraTest, DoorAheadTriggersItsAnimationAndTheLinkedOne)
{
    AnimationManager* animations = AnimationManager::instance();
    // Six entries make the indices 3 and 5 valid and leave 4 as an unlinked one that must stay
    // inactive.
    for (int id = 0; id < 6; ++id) {
        animations->animations.push_back(std::make_unique<Animation>(id));
    }
    animations->animations[3]->linkedIndex = 5;
    // At 150 the door is far outside the blocking probe, so it starts to open while the step of 20
    // still goes through.
    wallAt(150.0f).animation = 3;
    walkForward(1);
    for (int index : {3, 5}) {
        EXPECT_EQ(animations->get(index)->active, 1) << index;
        EXPECT_EQ(animations->get(index)->mode, Animation::Door) << index;
    }
    EXPECT_EQ(animations->get(4)->active, 0);
    EXPECT_FLOAT_EQ(camera->position.z, 20.0f);
}

// The eye starts at 0 with the floor at -70, and must end at -70 + 50 = -20, so one update lowers
// it the whole way.
TEST_F(CameraTest, FloorSeventyBelowSettlesTheEyeFiftyAboveIt)
{
    addTile(*here, Tile::Floor, {Vec(-50, -70, -50), Vec(50, -70, -50), Vec(50, -70, 50), Vec(-50, -70, 50)});
    walkForward(1);
    // t = 0.7 on the 100-unit segment: 50 - 100 * 0.7 = -20.
    EXPECT_FLOAT_EQ(camera->position.y, -20.0f);
}

// The same floor as in the test before, but owned by zone 2 while the camera is in zone 1: the
// height must not change.
TEST_F(CameraTest, FloorOfAnotherZoneIsNotFollowed)
{
    Zone* other = addZone(2);
    addTile(*other, Tile::Floor, {Vec(-50, -70, -50), Vec(50, -70, -50), Vec(50, -70, 50), Vec(-50, -70, 50)});
    walkForward(1);
    EXPECT_FLOAT_EQ(camera->position.y, 0.0f);
}

// The phase counts up to 20 and the 21st frame takes it back to 0. There is no floor here, so the
// height holds nothing but the bob offset.
TEST_F(CameraTest, HeadBobRunsTwentyOneSteps)
{
    walkForward(20);
    EXPECT_EQ(camera->bobPhase, 20);
    walkForward(1);
    EXPECT_EQ(camera->bobPhase, 0);
    // The offset is a sine of amplitude 1, inside position.y.
    EXPECT_FLOAT_EQ(camera->position.y, camera->bobOffset);
}

// Starting from (0, 0, 1), a turn leaves the sine in x and the cosine in z, so the results can be
// compared exactly with the table entries. 358 stands for two degrees the other way.
TEST_F(CameraTest, TurnsByTheTableAnglesOf358And2)
{
    const TArc* arc = TArc::instance();
    camera->setTurnMode(Camera::TurnLeft);
    camera->update();
    EXPECT_EQ(camera->direction.x, arc->sin(358));
    EXPECT_EQ(camera->direction.z, arc->cos(358));
    camera->direction.set(0, 0, 1);
    camera->setTurnMode(Camera::TurnRight);
    camera->update();
    // Turning right leans (0, 0, 1) toward +x.
    EXPECT_EQ(camera->direction.x, arc->sin(2));
    EXPECT_GT(camera->direction.x, 0.0f);
}

TEST_F(CameraTest, HundredEightyLeftTurnsDoNotComeBackWithThisPi)
{
    // With pi taken as 3.14 a left turn of 358 table degrees is about 2.18
    // degrees, so 180 of them overshoot a whole turn by about 32 degrees.
    camera->setTurnMode(Camera::TurnLeft);
    for (int i = 0; i < 180; ++i) {
        camera->update();
    }
    // In radians: 358 * 3.14 / 180 is about 6.245, which is 0.038 short of a whole turn. 180 such
    // turns add up to about 6.853, or 0.570 past one whole turn, hence the bounds 0.5 and 0.6.
    const float angle = camera->direction.angleTo(Vec(0, 0, 1));
    EXPECT_GT(angle, 0.5f);
    EXPECT_LT(angle, 0.6f);
}

// 100 updates of 20 give 2000, and a single one downward gives 1980: setting Sink replaces Rise,
// and with no floor in the zone nothing pulls the eye back.
TEST_F(CameraTest, RiseIsUnboundedAndKeepsItsHeightWithoutAFloor)
{
    camera->setVerticalMode(Camera::Rise);
    for (int i = 0; i < 100; ++i) {
        camera->update();
    }
    EXPECT_FLOAT_EQ(camera->position.y, 2000.0f);
    camera->setVerticalMode(Camera::Sink);
    camera->update();
    EXPECT_FLOAT_EQ(camera->position.y, 1980.0f);
}

// A rejected value leaves the mode as it was, here the initial 0.
TEST_F(CameraTest, ModeSettersIgnoreOtherValues)
{
    camera->setWalkMode(7);
    camera->setTurnMode(1);
    camera->setVerticalMode(9);
    EXPECT_EQ(camera->getWalkMode(), 0);
    EXPECT_EQ(camera->getTurnMode(), 0);
    EXPECT_EQ(camera->getVerticalMode(), 0);
}

// The wall at 25 would block a camera in zone 1. Zone 42 is not in the map, so there are no tiles
// to test against and the full step is taken.
TEST_F(CameraTest, ZoneThatDoesNotExistNeverBlocks)
{
    wallAt(25.0f);
    camera->zone = 42;
    walkForward(1);
    EXPECT_FLOAT_EQ(camera->position.z, 20.0f);
}

}  // namespace
