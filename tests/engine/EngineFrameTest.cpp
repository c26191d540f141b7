/*
 * Runs whole frames over small worlds that are written to disk and loaded back, then checks the
 * list of visible tiles and its order, the statistics line and the handling of keys. Each test
 * calls load first, since engine and tileOf reach into what it sets up. Time comes from a virtual
 * clock, so movement and frame rate are the same on every run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "engine/Map.h"
#include "platform/Clock.h"
#include "render/Text.h"
#include "support/TestWorlds.h"

namespace {

using testworld::quad;

class EngineFrame : public ::testing::Test {
protected:
    // Passing false for setViewport leaves the canvas loaded but without a viewport, the state in
    // which frames and keys must have no effect.
    void load(const io::WorldDescription& world, bool setViewport = true)
    {
        // Makes each read of the counter advance it by 1 ms, which pins the measured frame rate at
        // 1000.
        clock->setCounterStepPerRead(1000);
        const std::string path = testworld::writeTemp(world, "frame.dat");
        ASSERT_TRUE(session.canvas().loadWorld(path.c_str()));
        if (setViewport) {
            ASSERT_TRUE(session.canvas().setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight));
        }
    }

    void frame()
    {
        // Time moves before the frame is drawn, so each frame sees 10 ms more than the last.
        clock->advance(10);
        session.canvas().renderFrame();
    }

    Engine& engine() { return *session.canvas().engine; }
    // The index follows the order in which the test added the tiles. The zone must exist, as the
    // result of findZone is used directly.
    Tile* tileOf(int zone, int index) { return Map::instance()->findZone(zone)->tiles[size_t(index)].get(); }

    // A world with one texture, one material and the camera at the origin of zone 1, looking along
    // +z. It defines no zones of its own; tests add those they need.
    static io::WorldDescription world()
    {
        io::WorldDescription w = testworld::minimal();
        w.textures = {testworld::texture(64, 64)};
        w.materials = {{0, {0}}};
        w.camera.zone = 1;
        w.camera.position = {0, 0, 0};
        w.camera.direction = {0, 0, 1};
        return w;
    }

    // Declared before the session, so the virtual clock is in place when the session is built and
    // is still there while it is torn down.
    platform::ScopedVirtualClock clock;
    testworld::EngineSession session;
};

// Zone 2 is seen through the portal P, which the view axis crosses. Its own portal leads back to
// zone 1 but has its corners in mirrored order, so it faces away and the walk does not return
// through it.
TEST_F(EngineFrame, PortalSubtreeComesJustBeforeThePortalTile)
{
    io::WorldDescription w = world();
    io::ZoneRecord first{1, {}};
    first.tiles.push_back(quad(2, 0, 1, {-128, 64, 200}, {64, 0, 0}, {0, -64, 0}));  // A
    io::TileRecord portal = quad(3, 0, 1, {-64, 64, 200}, {128, 0, 0}, {0, -128, 0});
    portal.targetZoneId = 2;
    first.tiles.push_back(portal);                                                 // P
    first.tiles.push_back(quad(2, 0, 1, {64, 64, 200}, {64, 0, 0}, {0, -64, 0}));   // B
    io::ZoneRecord second{2, {}};
    io::TileRecord back = quad(3, 0, 2, {64, 64, 200}, {-128, 0, 0}, {0, -128, 0});
    back.targetZoneId = 1;
    second.tiles.push_back(back);                                                  // faces away: skipped
    second.tiles.push_back(quad(2, 0, 2, {-32, 32, 400}, {64, 0, 0}, {0, -64, 0}));  // C
    w.zones = {first, second};
    load(w);
    frame();
    // In the letters above: A, C, P, B. The tiles behind a portal go in just ahead of it, while
    // the zone's other tiles keep their order.
    const std::vector<Tile*> expected = {tileOf(1, 0), tileOf(2, 1), tileOf(1, 1), tileOf(1, 2)};
    EXPECT_EQ(engine().visibleTiles, expected);
}

// A tile is listed when its normal points away from the eye. Both squares span x and y from -32 to
// 32; the order of their corners turns the second one's normal round.
TEST_F(EngineFrame, WallSeenFromItsFrontIsNotListed)
{
    io::WorldDescription w = world();
    io::ZoneRecord zone{1, {}};
    zone.tiles.push_back(quad(2, 0, 1, {-32, 32, 100}, {64, 0, 0}, {0, -64, 0}));
    // The same square with its corners mirrored: its normal faces the eye.
    zone.tiles.push_back(quad(2, 0, 1, {32, 32, 120}, {-64, 0, 0}, {0, -64, 0}));
    w.zones = {zone};
    load(w);
    frame();
    ASSERT_EQ(engine().visibleTiles.size(), 1u);
    EXPECT_EQ(engine().visibleTiles[0], tileOf(1, 0));
}

// Without a viewport the frame does not even move the camera, although walking is on, and F1,
// which otherwise asks for a frame at once, returns false.
TEST_F(EngineFrame, FrameBeforeTheViewportChangesNothing)
{
    load(world(), false);
    Camera::instance()->setWalkMode(Camera::Forward);
    frame();
    EXPECT_EQ(Camera::instance()->getPosition().z, 0.0f);
    EXPECT_FALSE(session.canvas().keyEvent(0x70, true));
}

TEST_F(EngineFrame, StatisticsLineCountsListEntriesAndLiveSurfaces)
{
    io::WorldDescription w = world();
    io::ZoneRecord zone{1, {}};
    zone.tiles.push_back(quad(2, 0, 1, {-32, 32, 100}, {64, 0, 0}, {0, -64, 0}));
    w.zones = {zone};
    load(w);
    EXPECT_TRUE(session.canvas().keyEvent(0x70, true));  // F1
    frame();
    // Under the virtual clock each counter read takes 1 ms: a rate of 1000.
    EXPECT_STREQ(engine().statsText->string(), "Frames=1000.0, Tiles=1, Surfaces=1");
    // Turning round empties the tile list but keeps the surface made in the first frame, so the
    // two counts differ: 0 tiles, 1 surface.
    Camera::instance()->direction.set(0, 0, -1);
    frame();
    EXPECT_STREQ(engine().statsText->string(), "Frames=1000.0, Tiles=0, Surfaces=1");
}

TEST_F(EngineFrame, ActionTable)
{
    load(world());
    // keyEvent returns whether a frame should be drawn at once. Of these keys F1, F3 and F7 ask
    // for it, and F1 does so when pressed, not when released; F2, F8, F12, Delete, End, Up and A
    // return false.
    const struct {
        int32_t key;
        bool down;
        bool renderAtOnce;
    } cases[] = {{0x70, true, true},   {0x70, false, false}, {0x71, true, false}, {0x72, true, true},
                 {0x76, true, true},   {0x77, true, false},  {0x7B, true, false}, {0x2E, true, false},
                 {0x23, true, false},  {0x26, true, false},  {0x41, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(session.canvas().keyEvent(c.key, c.down), c.renderAtOnce) << std::hex << c.key;
    }
    // While the engine is busy even F1, true in the first case above, returns false.
    engine().busy = true;
    EXPECT_FALSE(session.canvas().keyEvent(0x70, true));
}

// The first walking key held wins until it is released itself. Two frames forward give 40, and the
// third, after Up is released, must leave it at 40.
TEST_F(EngineFrame, HeldKeysFollowTheirOwnMode)
{
    load(world());
    Canvas3D& canvas = session.canvas();
    Camera* camera = Camera::instance();
    canvas.keyEvent(0x26, true);   // Up held
    canvas.keyEvent(0x28, true);   // Down pressed too: ignored
    EXPECT_EQ(camera->getWalkMode(), Camera::Forward);
    canvas.keyEvent(0x28, false);  // releasing Down does not stop Up
    EXPECT_EQ(camera->getWalkMode(), Camera::Forward);
    frame();
    frame();
    EXPECT_FLOAT_EQ(camera->getPosition().z, 40.0f);
    canvas.keyEvent(0x26, false);
    frame();
    EXPECT_FLOAT_EQ(camera->getPosition().z, 40.0f);
    canvas.keyEvent(0x22, true);  // Page Down rises
    frame();
    EXPECT_GT(camera->getPosition().y, 0.0f);
}

TEST_F(EngineFrame, PortalsFacingEachOtherStopAtTheDepthBound)
{
    // Two zones whose portals lie in the same place, each leading to the
    // other: every level sees the next through the central ray.
    io::WorldDescription w = world();
    for (int32_t id : {1, 2}) {
        io::ZoneRecord zone{id, {}};
        io::TileRecord portal = quad(3, 0, id, {-64, 64, 100}, {128, 0, 0}, {0, -128, 0});
        // Maps 1 to 2 and 2 to 1, so the two zones lead to each other without end.
        portal.targetZoneId = 3 - id;
        zone.tiles.push_back(portal);
        w.zones.push_back(zone);
    }
    load(w);
    testing::internal::CaptureStderr();
    frame();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("portal traversal cut"), std::string::npos);
    // Each level adds its single portal tile, so the length of the list equals the number of
    // levels entered before the cut.
    EXPECT_EQ(engine().visibleTiles.size(), size_t(Engine::MaxPortalDepth));
}

}  // namespace
