// Invariants of the built-in demo world: what the engine needs to draw it
// right and what the demo promises to show.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "effects/SkyBox.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/Clock.h"
#include "support/TempFiles.h"
#include "support/TestWorlds.h"
#include "world/Tile.h"
#include "worldfile/FontSheet.h"
#include "worldfile/WorldWriter.h"
#include "worldgen/DemoWorld.h"

namespace {

using io::CornerRecord;
using io::TileRecord;
using io::WorldDescription;

// Builds the demo world once and checks it in two ways: by reading its records directly, and by
// loading it into the engine or the command-line renderer. The record checks walk zones and tiles
// with small vector helpers to test references, geometry, texture fit, portal pairing and
// reachability. The engine checks write a copy of the world to a temporary file, render a frame
// and look at which tiles and zones came out. The tests share one world that they only read, so
// they can run in any order. Several index records without bounds checks of their own and rely on
// the references being in range.
struct P {
    double x, y, z;
};
P pos(const CornerRecord& c) { return {c.x, c.y, c.z}; }
P sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(P a) { return std::sqrt(dot(a, a)); }

// The engine's plane normal: from corners 0, 2, 1; the tile is seen from the
// side opposite it.
P normal(const TileRecord& t) {
    // With corner 0 at the origin, corner 1 at (1, 0, 0) and corner 2 at (1, 0, -1), the product
    // is (0, -1, 0). The normal points down, so this tile is seen from above, as a floor is.
    // Swapping corners 1 and 2 flips the sign.
    P n = cross(sub(pos(t.corners[2]), pos(t.corners[0])), sub(pos(t.corners[1]), pos(t.corners[0])));
    // Zero when the first three corners lie on one line. The division then gives NaN, and the near
    // and less-than checks that use the normal fail instead of passing by accident.
    double l = len(n);
    return {n.x / l, n.y / l, n.z / l};
}

class DemoWorld : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each test, so a test that changed
    // the world would change it for those after it.
    static void SetUpTestSuite() { world = new WorldDescription(io::buildDemoWorld()); }
    static void TearDownTestSuite() { delete world; }

    // A return inside the callback skips one tile, not the walk. The same holds for a failed
    // ASSERT in it: that tile is abandoned, the test is marked failed, and the next tile is still
    // visited.
    template <class F>
    static void forEachTile(F f) {
        for (const io::ZoneRecord& z : world->zones)
            for (const TileRecord& t : z.tiles) f(z, t);
    }
    // Searches by id because a zone's id is not taken to be its position in the list.
    static bool zoneExists(int32_t id) {
        return std::any_of(world->zones.begin(), world->zones.end(), [id](const auto& z) { return z.id == id; });
    }
    // Looks at frame 0 only, so later frames of an animated material are not seen through this.
    // The material index must be in range and the frame list not empty, or the lookup is
    // undefined.
    static const io::TextureRecord& firstTexture(int32_t material) {
        return world->textures[size_t(world->materials[size_t(material)].frames.front())];
    }

    static WorldDescription* world;
};
WorldDescription* DemoWorld::world = nullptr;

TEST_F(DemoWorld, EveryReferenceIsInRange) {
    for (const io::MaterialRecord& m : world->materials) {
        ASSERT_FALSE(m.frames.empty());
        // The cast makes one comparison cover both ends: a negative index such as -1 turns into a
        // huge unsigned number and fails as well.
        for (int32_t f : m.frames) EXPECT_LT(size_t(f), world->textures.size());
    }
    std::set<int32_t> ids;
    // insert reports false in its second member when the id is already there, which is how a
    // duplicate shows.
    for (const io::ZoneRecord& z : world->zones) EXPECT_TRUE(ids.insert(z.id).second) << "zone id " << z.id << " twice";
    std::set<int32_t> animationIds;
    for (const io::AnimationRecord& a : world->animations) {
        animationIds.insert(a.id);
        // Compared as signed on purpose, unlike the indices above: a negative value stands for no
        // link and has to pass. The link is a position in the animation list, whereas a tile
        // refers to an animation by id.
        EXPECT_LT(a.linkedIndex, int32_t(world->animations.size()));
    }
    forEachTile([&](const io::ZoneRecord& z, const TileRecord& t) {
        EXPECT_EQ(t.zoneId, z.id);
        EXPECT_LT(size_t(t.material), world->materials.size());
        if (t.type == 3) {
            EXPECT_TRUE(zoneExists(t.targetZoneId));
        }
        // -1 marks a tile without animation. Any other value must be a positive id that exists, so
        // 0 is refused even if some animation had it.
        if (t.animation != -1) {
            EXPECT_TRUE(t.animation > 0 && animationIds.count(t.animation)) << t.animation;
        }
    });
    EXPECT_TRUE(zoneExists(world->camera.zone));
    EXPECT_TRUE(zoneExists(world->skyBox.skyZoneId));
    for (int32_t m : world->skyBox.materials) EXPECT_LT(size_t(m), world->materials.size());
    for (const io::LightZoneRecord& l : world->lightZones) EXPECT_TRUE(zoneExists(l.zoneId));
    for (const io::ParticleSystemRecord& s : world->systems) {
        EXPECT_TRUE(zoneExists(s.zoneId));
        ASSERT_FALSE(s.sprites.empty());
        for (int32_t i : s.sprites) EXPECT_LT(size_t(i), world->sprites.size());
    }
    // Sprites hold four bytes per pixel; textures, on the next line, hold one, an index into their
    // palette.
    for (const io::SpriteRecord& s : world->sprites) EXPECT_EQ(s.pixels.size(), size_t(s.width * s.height * 4));
    for (const io::TextureRecord& t : world->textures) EXPECT_EQ(t.pixels.size(), size_t(t.width * t.height));
}

TEST_F(DemoWorld, TilesArePlanarQuadsOrderedForTheHitTest) {
    size_t count = 0;
    forEachTile([&](const io::ZoneRecord&, const TileRecord& t) {
        ++count;
        ASSERT_EQ(t.corners.size(), 4u);
        P n = normal(t);
        // The normal has length 1, so this dot product is the distance of corner 3 from the plane
        // through the other three, in world units.
        EXPECT_NEAR(dot(n, sub(pos(t.corners[3]), pos(t.corners[0]))), 0.0, 1e-6);
        // The hit test's box: x from corners 0 and 1, y and z from 0 and 2.
        P c0 = pos(t.corners[0]), c1 = pos(t.corners[1]), c2 = pos(t.corners[2]);
        P e = sub(c1, c0);
        // Counts the axes along which the first edge moves: (64, 0, 0) gives 1 and passes, (64, 0,
        // 64) gives 2 and fails, and two equal corners give 0 and fail.
        EXPECT_EQ((e.x != 0) + (e.y != 0) + (e.z != 0), 1) << "corner 0 to 1 along one axis";
        for (const CornerRecord& c : t.corners) {
            // The box must hold all four corners, which also fixes the corner order. A floor has
            // to run along x from corner 0 to 1; if it started along z, the x range would have no
            // width and corners 2 and 3 would fall outside.
            EXPECT_TRUE(c.x >= std::min(c0.x, c1.x) && c.x <= std::max(c0.x, c1.x));
            EXPECT_TRUE(c.y >= std::min(c0.y, c2.y) && c.y <= std::max(c0.y, c2.y));
            EXPECT_TRUE(c.z >= std::min(c0.z, c2.z) && c.z <= std::max(c0.z, c2.z));
        }
    });
    // Each view stays cheap if the whole world is small.
    EXPECT_GT(count, 100u);
    EXPECT_LT(count, 3000u);
}

TEST_F(DemoWorld, FloorsAreSeenFromAboveAndTheSkyZoneHasNoCeiling) {
    forEachTile([&](const io::ZoneRecord& z, const TileRecord& t) {
        P n = normal(t);
        if (t.type == 1) {
            // The normal points away from the viewer, so a floor seen from above has one pointing
            // down.
            EXPECT_LT(n.y, -0.99) << "floor in zone " << z.id;
        }
        if (z.id == world->skyBox.skyZoneId) {
            // A ceiling's normal has y near 1 and a wall's is near 0, so 0.5 separates the two.
            EXPECT_LT(n.y, 0.5) << "a ceiling over the sky zone";
        }
    });
}

TEST_F(DemoWorld, TileTexturesHaveAllowedWidthsAndEveryWidthIsUsed) {
    std::set<int32_t> widths;
    forEachTile([&](const io::ZoneRecord&, const TileRecord& t) {
        // Material 0 on a portal means nothing is drawn there, so its texture must not count
        // towards the widths in use.
        if (t.type == 3 && t.material == 0) return;  // invisible portal
        for (int32_t f : world->materials[size_t(t.material)].frames) {
            int32_t w = world->textures[size_t(f)].width;
            EXPECT_TRUE(w == 32 || w == 64 || w == 128 || w == 256 || w == 512) << w;
            widths.insert(w);
        }
    });
    // On tiles alone: the sky box's faces are drawn by a path of their own.
    EXPECT_EQ(widths, (std::set<int32_t>{32, 64, 128, 256, 512}));
}

// One texel per unit, texel (0, 0) at corner 0: the edges to corners 1 and 3
// must fit within the texture, and u, v must point along them.
TEST_F(DemoWorld, EveryTileIsCoveredByItsTextureAtOneTexelPerUnit) {
    forEachTile([&](const io::ZoneRecord& z, const TileRecord& t) {
        if (t.type == 3 && t.material == 0) return;
        const io::TextureRecord& tex = firstTexture(t.material);
        const CornerRecord* c = t.corners.data();
        EXPECT_EQ(c[0].u, 0.0);
        EXPECT_EQ(c[0].v, 0.0);
        double across = len(sub(pos(c[1]), pos(c[0]))), down = len(sub(pos(c[3]), pos(c[0])));
        EXPECT_LE(across, tex.width + 1e-9) << "zone " << z.id;
        EXPECT_LE(down, tex.height + 1e-9) << "zone " << z.id;
        // u is a fraction of the texture width: an edge 100 units long on a texture 128 wide needs
        // u = 0.78125, and 0.78125 * 128 gives 100 back.
        EXPECT_NEAR(c[1].u * tex.width, across, 1e-9);
        // v runs negative down the tile, hence the minus sign: 64 units down a texture 128 high is
        // v = -0.5.
        EXPECT_NEAR(-c[3].v * tex.height, down, 1e-9);
        EXPECT_EQ(c[1].v, 0.0);
        EXPECT_EQ(c[3].u, 0.0);
    });
}

TEST_F(DemoWorld, PortalsComeInPairsFacingEachOther) {
    // Points into the shared world's own lists, which stays valid because nothing adds or removes
    // zones or tiles during the test.
    std::vector<std::pair<const io::ZoneRecord*, const TileRecord*>> portals;
    forEachTile([&](const io::ZoneRecord& z, const TileRecord& t) {
        if (t.type == 3) portals.emplace_back(&z, &t);
    });
    ASSERT_GE(portals.size(), 12u);
    for (const auto& [zone, portal] : portals) {
        int twins = 0;
        for (const auto& [otherZone, other] : portals) {
            // Both directions have to agree: the other tile lies in the zone this portal leads to
            // and leads back to this one.
            if (otherZone->id != portal->targetZoneId || other->targetZoneId != zone->id) continue;
            // Corners are matched in any order, since two tiles facing opposite ways list them in
            // a different order. The match is exact, so twins need identical coordinates.
            bool sameCorners = std::all_of(portal->corners.begin(), portal->corners.end(), [&](const CornerRecord& a) {
                return std::any_of(other->corners.begin(), other->corners.end(), [&](const CornerRecord& b) {
                    return a.x == b.x && a.y == b.y && a.z == b.z;
                });
            });
            // The normals must be opposite. This also keeps a portal from counting as its own
            // twin, as its product with itself is 1.
            if (sameCorners && dot(normal(*portal), normal(*other)) < -0.99) ++twins;
        }
        // 0 means the way back is missing, 2 or more that a portal was placed twice.
        EXPECT_EQ(twins, 1) << "portal of zone " << zone->id << " into " << portal->targetZoneId;
    }
}

TEST_F(DemoWorld, EveryEmitterTypeIsPresent) {
    std::set<int32_t> types;
    for (const io::ParticleSystemRecord& s : world->systems) types.insert(s.type);
    // Compares whole sets, so an unexpected type fails just as a missing one does.
    EXPECT_EQ(types, (std::set<int32_t>{2, 3, 4, 5, 6, 7}));
}

TEST_F(DemoWorld, ShowsDoorPlatformPanelScrollingAnimatedAndTransparentSurfaces) {
    const auto& a = world->animations;
    bool doubleDoor = false, backAndForth = false, loop = false;
    for (size_t i = 0; i < a.size(); ++i) {
        int32_t j = a[i].linkedIndex;
        // A double door is two different animations linked to each other, for instance entries 4
        // and 5 holding 5 and 4. They have to start inactive, whereas the two kinds below must
        // already be running.
        if (j >= 0 && size_t(j) != i && a[size_t(j)].linkedIndex == int32_t(i) && a[i].mode == 7 && a[i].active == 0)
            doubleDoor = true;
        backAndForth |= a[i].mode == 5 && a[i].active != 0;
        loop |= a[i].mode == 4 && a[i].active != 0;
    }
    EXPECT_TRUE(doubleDoor);
    EXPECT_TRUE(backAndForth);
    EXPECT_TRUE(loop);
    bool scrolls = false, animatedMaterial = false, transparent = false;
    forEachTile([&](const io::ZoneRecord&, const TileRecord& t) {
        scrolls |= t.scrollDirection >= 1 && t.scrollDirection <= 4;
        animatedMaterial |= world->materials[size_t(t.material)].frames.size() > 1;
        // Key 0 is a valid palette index, so the test is for 0 or more; a negative key means no
        // transparency. Portals are left out so that only ordinary surfaces can satisfy this.
        transparent |= t.type != 3 && firstTexture(t.material).transparentKey >= 0;
    });
    EXPECT_TRUE(scrolls);
    EXPECT_TRUE(animatedMaterial);
    EXPECT_TRUE(transparent);
}

// Walking straight ahead from the start, the first wall met in the start
// zone is a door, close enough to trigger (200) long before the wall probe (30).
TEST_F(DemoWorld, WalkingAheadFromTheStartMeetsTheDoor) {
    const io::CameraRecord& cam = world->camera;
    P eye{cam.position[0], cam.position[1], cam.position[2]};
    P dir{cam.direction[0], cam.direction[1], cam.direction[2]};
    // A direction of length 1 is what makes the distance d below come out in world units.
    EXPECT_NEAR(len(dir), 1.0, 1e-12);
    EXPECT_EQ(dir.y, 0.0);
    double nearest = 1e30;
    int32_t animation = -1;
    for (const io::ZoneRecord& z : world->zones) {
        if (z.id != cam.zone) continue;
        for (const TileRecord& t : z.tiles) {
            if (t.type != 2) continue;
            P n = normal(t), c0 = pos(t.corners[0]);
            double den = dot(n, dir);
            if (std::fabs(den) < 1e-9) continue;
            // Distance along the ray to the wall's plane. With the eye at x = 0 looking along +x
            // and a wall at x = 500, both products have the same sign and d is 500 whichever way
            // the normal points. Rays parallel to the plane were skipped above, as den would be
            // near 0.
            double d = dot(n, sub(c0, eye)) / den;
            P hit{eye.x + dir.x * d, eye.y + dir.y * d, eye.z + dir.z * d};
            auto inside = [&](double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); };
            P c2 = pos(t.corners[2]);
            // d > 0 drops walls behind the eye. The bounds are inclusive because on the wall's
            // flat axis both are the same number, and a strict test would reject every hit.
            if (d > 0 && d < nearest && inside(hit.x, c0.x, c2.x) && inside(hit.y, c0.y, c2.y) &&
                inside(hit.z, c0.z, c2.z)) {
                nearest = d;
                animation = t.animation;
            }
        }
    }
    // Still -1 either when no wall was hit or when the nearest one does not move. In the first
    // case the distance also stays at 1e30 and fails the upper limit.
    EXPECT_NE(animation, -1);
    EXPECT_GT(nearest, 200.0);
    EXPECT_LT(nearest, 1000.0);
}

TEST_F(DemoWorld, PointLightsLieInsideTheirZones) {
    for (const io::LightZoneRecord& l : world->lightZones) {
        // Starts inside out so that the first corner sets both ends. A zone without tiles keeps lo
        // above hi, and any light in it fails.
        P lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
        forEachTile([&](const io::ZoneRecord& z, const TileRecord& t) {
            if (z.id != l.zoneId) return;
            for (const CornerRecord& c : t.corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
            }
        });
        for (const auto& p : l.lights) {
            EXPECT_TRUE(p[0] > lo.x && p[0] < hi.x && p[1] > lo.y && p[1] < hi.y && p[2] > lo.z && p[2] < hi.z)
                << "light of zone " << l.zoneId;
        }
        EXPECT_GT(l.ambientWeight + l.directionalWeight + l.pointWeight, 0.01);
    }
}

// The tour's plan: the hall, corridor, courtyard and workshop, the gallery
// and its six rooms (reading room, fountain room, armoury, store, chapel,
// vault); eleven doorways and the window, each a pair of portals, joining
// them all into one walk.
TEST_F(DemoWorld, HasElevenZonesAllReachableThroughElevenPortalPairs) {
    std::set<int32_t> ids;
    for (const io::ZoneRecord& z : world->zones) ids.insert(z.id);
    EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // One entry per portal, from its zone to the one behind it, so eleven pairs make 22.
    std::multimap<int32_t, int32_t> links;
    forEachTile([&](const io::ZoneRecord& z, const TileRecord& t) {
        if (t.type == 3) links.emplace(z.id, t.targetZoneId);
    });
    EXPECT_EQ(links.size(), 22u);
    // Zones are marked when they are queued, not when they are visited, so each is queued once and
    // the loop ends even though portals lead back and forth.
    std::set<int32_t> reached{world->camera.zone};
    std::vector<int32_t> open{world->camera.zone};
    while (!open.empty()) {
        int32_t zone = open.back();
        open.pop_back();
        for (auto [it, end] = links.equal_range(zone); it != end; ++it)
            if (reached.insert(it->second).second) open.push_back(it->second);
    }
    EXPECT_EQ(reached, ids);
}

// One frame of the demo world seen from `position` along `direction` in
// `zone`: the zones whose tiles it lists, how many, and whether the sky shows.
struct View {
    std::set<int32_t> zones;
    size_t tiles = 0;
    bool sky = false;
};

// Takes the world by value because it moves the camera, and the shared world must stay as built.
View viewFrom(WorldDescription world, int32_t zone, std::array<double, 3> position, std::array<double, 3> direction) {
    world.camera.zone = zone;
    world.camera.position = position;
    world.camera.direction = direction;
    // Declared before the session, so it is destroyed after it and outlives the engine.
    platform::ScopedVirtualClock clock;
    const std::string path = testworld::writeTemp(world, "view.dat");
    testworld::EngineSession session;
    Canvas3D& canvas = session.canvas();
    View view;
    if (!canvas.loadWorld(path.c_str()) || !canvas.setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight)) {
        // Recorded as a failure rather than asserted, since ASSERT cannot be used in a function
        // that returns a value. Without it the empty view would satisfy the checks that a zone or
        // the sky is not seen.
        ADD_FAILURE() << "the demo world does not load";
        return view;
    }
    clock->advance(10);
    canvas.renderFrame();
    for (const Tile* tile : canvas.engine->visibleTiles) view.zones.insert(tile->zone());
    view.tiles = canvas.engine->visibleTiles.size();
    view.sky = canvas.engine->skyBox->isVisible();
    return view;
}

size_t tileCount(const WorldDescription& world) {
    size_t count = 0;
    for (const io::ZoneRecord& z : world.zones) count += z.tiles.size();
    return count;
}

// Just inside the gallery, looking down it: the chapel and the vault through
// the doors in line, two side rooms at an angle; everything east of the hall
// and more than four fifths of the world's tiles culled.
TEST_F(DemoWorld, LookingDownTheGallerySeesRoomsThroughRoomsAndCullsMostOfTheWorld) {
    const View view = viewFrom(*world, 5, {-200, 50, 288}, {-1, 0, 0});
    for (int32_t zone : {5, 6, 8, 10, 11}) EXPECT_TRUE(view.zones.count(zone)) << "zone " << zone;
    for (int32_t zone : {1, 2, 3, 4}) EXPECT_FALSE(view.zones.count(zone)) << "zone " << zone;
    EXPECT_FALSE(view.sky);
    // Multiplying instead of dividing avoids rounding: in a world of 500 tiles at most 99 may be
    // listed.
    EXPECT_LT(view.tiles * 5, tileCount(*world)) << view.tiles << " of " << tileCount(*world);
}

// From inside the reading room the window shows the courtyard and the sky
// above it; turned away from it, neither.
TEST_F(DemoWorld, TheReadingRoomWindowLooksOutOnTheCourtyardAndTheSky) {
    // The two views share one position and differ only in direction, so the difference comes from
    // where the camera looks.
    const View out = viewFrom(*world, 6, {-620, 50, 640}, {1, 0, 0});
    EXPECT_TRUE(out.zones.count(3));
    EXPECT_TRUE(out.sky);
    const View in = viewFrom(*world, 6, {-620, 50, 640}, {-1, 0, 0});
    EXPECT_FALSE(in.zones.count(3));
    EXPECT_FALSE(in.sky);
}

// The walk in docs/tour.keys, run by corvane-render as the README shows it,
// passes through every zone of the demo world.
TEST_F(DemoWorld, TheTourEntersEveryZone) {
    const std::string render = std::string(CORVANE_BINARY_DIR) + "/corvane-render";
    const std::string map = std::string(CORVANE_BINARY_DIR) + "/Map.dat";
    if (!std::ifstream(render) || !std::ifstream(map)) GTEST_SKIP() << "corvane-render or Map.dat not built";
    std::ifstream keysFile(std::string(CORVANE_SOURCE_DIR) + "/docs/tour.keys");
    ASSERT_TRUE(keysFile) << "docs/tour.keys";
    std::string keys(std::istreambuf_iterator<char>(keysFile), {});
    while (!keys.empty() && (keys.back() == '\n' || keys.back() == ' ')) keys.pop_back();
    // The script goes into the shell command between single quotes; a quote in it would end the
    // argument early.
    ASSERT_EQ(keys.find_first_of("'\n"), std::string::npos) << "one line, no quotes";
    const std::string trace = testsupport::tempPath("tour.jsonl");
    // The script's last event names the frame after the walk; one frame a
    // thread keeps it quick.
    const int lastEventFrame = std::stoi(keys.substr(keys.rfind(',') + 1));
    const std::string command = "'" + render + "' '" + map + "' --threads 1 --frames " +
                                std::to_string(lastEventFrame + 20) + " --keys '" + keys + "' --trace '" + trace +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream lines(trace);
    std::set<int32_t> visited;
    size_t frameCount = 0;
    for (std::string line; std::getline(lines, line); ++frameCount) {
        const size_t at = line.find("\"zone\":");
        ASSERT_NE(at, std::string::npos) << line;
        // 7 is the length of the searched text, quotes and colon included, so reading starts at
        // the number itself.
        visited.insert(std::stoi(line.substr(at + 7)));
    }
    // Guards against a trace that breaks off early.
    EXPECT_GT(frameCount, 1000u);
    std::set<int32_t> zones;
    for (const io::ZoneRecord& z : world->zones) zones.insert(z.id);
    EXPECT_EQ(visited, zones);
}

TEST_F(DemoWorld, BuildsTheSameBytesTwice) {
    // Compares the shared world with a freshly built one, so it fails if building depends on
    // anything that varies between calls.
    EXPECT_EQ(io::writeWorld(*world), io::writeWorld(io::buildDemoWorld()));
}

TEST_F(DemoWorld, LoadsWithoutAnyEngineMessage) {
    testworld::LoadOutcome outcome = testworld::loadCapturingStdout(testworld::writeTemp(*world, "demo.dat"));
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.stdoutText, "");
}

// The glyph sheet: cells where the text mapper looks for them, ink in the
// cells only.
bool cellHasInk(const io::TextureRecord& font, int code) {
    for (int y = 0; y < io::FontSheet::CellHeight; ++y)
        for (int x = 0; x < io::FontSheet::CellWidth; ++x) {
            int px = io::FontSheet::cellX(code) + x, py = io::FontSheet::cellY(code) + y;
            // Shadow pixels do not count, only the ink value itself.
            if (font.pixels[size_t(py * font.width + px)] == io::FontSheet::Ink) return true;
        }
    return false;
}

TEST_F(DemoWorld, FontSheetHasGlyphsInTheirCells) {
    const io::TextureRecord& font = world->font;
    EXPECT_GE(font.width, 144);
    // The last glyph, code 134, is in row (134 - 32) / 16 = 6, which starts at 6 * 17 + 7 = 109
    // and with 13 rows of pixels ends at 122. The width is 16 cells of 9.
    EXPECT_GE(font.height, 122);
    EXPECT_EQ(font.transparentKey, 0);
    EXPECT_EQ(font.palette[3], 255);  // index 1 is white
    // Codes start at 32, sixteen to a row: 'A' is 65, so 33 cells in, which is row 2, column 1.
    EXPECT_EQ(io::FontSheet::cellX('A'), 9);
    EXPECT_EQ(io::FontSheet::cellY('A'), 2 * 17 + 7);
    for (int code : {int('A'), int('g'), int('0'), 127, 128, 134}) EXPECT_TRUE(cellHasInk(font, code)) << code;
    EXPECT_FALSE(cellHasInk(font, ' '));
    // Nothing outside the cells: the mapper never reads there.
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x) {
            int row = y - io::FontSheet::TopMargin;
            // The test for row >= 0 has to be there: just above the first cells row is -1, and in
            // C++ -1 % 17 is -1, which would pass as lying in a cell. With a margin of 7, y = 19
            // gives row 12, the last of the first cells, and y = 20 gives 13, in the gap.
            bool inCell = row >= 0 && row % io::FontSheet::RowPitch < io::FontSheet::CellHeight &&
                          row / io::FontSheet::RowPitch <= (134 - 32) / 16;
            if (!inCell) {
                ASSERT_EQ(font.pixels[size_t(y * font.width + x)], 0) << x << "," << y;
            }
        }
}

}  // namespace
