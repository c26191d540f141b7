/*
 * Examines a WorldDescription and gathers findings about it, changing nothing in it. checkWorld
 * and checkLimits each build a short-lived Checker, whose constructor indexes the zone ids and
 * portals; its checks then append to one shared list. keptTiles hands the checks the tiles that
 * count, each with its path, while checkTile and checkFacing add the geometry findings to the same
 * list. A bad index is reported and then not followed, so later steps do not read outside a list.
 * The limits on the world as a whole come last and can also be run alone.
 */
#include "inspect/WorldCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "effects/PartikelSystem.h"
#include "lighting/LightManager.h"
#include "lighting/LightZone.h"
#include "world/Limits.h"

namespace io {

namespace {

// A tile with this material is read and dropped by the zone reader.
constexpr int32_t DiscardedMaterial = 6666;
// The particle system keeps this many sprite indices and ignores the rest.
constexpr size_t MaxSystemSprites = 50;
// The glyph sheet holds glyph 134 only from this size on (cells 9 x 13, rows 17 apart, 7 down).
constexpr int32_t FontMinWidth = 144;
// Where the seventh row of cells ends: 7 + 6 * 17 + 13 = 122. The width of 144 is sixteen cells of
// 9.
constexpr int32_t FontMinHeight = 122;
// The sky cube's faces are 512 units wide, shown at one texel per unit.
constexpr int32_t SkyFaceTexels = 512;
// The order has to match the materials of the sky box record, which are indexed with the same
// number: a fault in materials[2] is reported as skyBox.materials.down.
constexpr const char* SkyFaces[6] = {"left", "front", "down", "top", "right", "back"};

// Calls nest to build a full path: at(at("zones", 2) + ".tiles", 5) gives zones[2].tiles[5].
std::string at(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }
std::string size(int32_t width, int32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// The checks of one run; findings are collected in the order of the world's sections.
class Checker {
public:
    // Both indexes must be complete before a check runs, because checkPortal asks for a portal of
    // another zone, which may stand later in the list. The Checker keeps a reference, so the world
    // has to outlive it.
    explicit Checker(const WorldDescription& world) : world(world)
    {
        for (size_t z = 0; z < world.zones.size(); ++z) {
            const int32_t id = world.zones[z].id;
            // emplace leaves an existing entry alone: with the ids 5, 7, 5, zoneIndex[5] stays 0
            // and the finding goes to zones[2].
            if (!zoneIndex.emplace(id, z).second) {
                error(at("zones", z), "id " + std::to_string(id) + " is also the id of zones[" +
                                        std::to_string(zoneIndex[id]) + "]; lookups find only the first");
            }
        }
        // Portals on dropped tiles are left out, so they neither open a way nor serve as the way
        // back. The source is the id of the zone that holds the tile, not the tile's own zoneId.
        for (const TileRef& ref : keptTiles(world)) {
            if (ref.tile->type == PortalType) {
                portals.emplace(ref.zone->id, ref.tile->targetZoneId);
            }
        }
    }

    // To be called once per Checker: the list is moved out at the end and checkedTextures stays
    // filled. Repeated ids, found by the constructor, head the list. checkTiles runs before
    // checkSky, so a texture with a bad size that both show is reported with the tile's path.
    std::vector<Finding> run()
    {
        checkPictures();
        checkMaterials();
        checkTiles();
        checkFacing(world, findings);
        checkReach();
        checkCameraAndLights();
        checkSky();
        checkAnimations();
        checkParticles();
        checkValues();
        checkWholeWorldBounds();
        return std::move(findings);
    }

    std::vector<Finding> runLimits()
    {
        findings.clear();  // the constructor's own finding is no limit
        checkWholeWorldBounds();
        return std::move(findings);
    }

private:
    static constexpr int32_t PortalType = 3;

    void error(const std::string& where, const std::string& what) { findings.push_back({Severity::Error, where, what}); }
    void warning(const std::string& where, const std::string& what)
    {
        findings.push_back({Severity::Warning, where, what});
    }

    bool hasZone(int32_t id) const { return zoneIndex.count(id) != 0; }

    // The severity is the caller's choice, since a missing zone is an error for the camera but a
    // warning for a light zone or a particle system.
    void needZone(Severity severity, const std::string& where, int32_t id, const std::string& consequence)
    {
        if (!hasZone(id)) {
            findings.push_back({severity, where, "zone id " + std::to_string(id) + " names no zone; " + consequence});
        }
    }

    void checkPixels(const std::string& where, int32_t width, int32_t height, size_t have, int bytesPerPixel)
    {
        // Widened before multiplying: 65536 x 65536 pixels make 2^32, more than 32 bits hold. The
        // signs are tested apart, as -4 x -4 would otherwise match 16 bytes. A size of 0 with no
        // bytes passes.
        const int64_t want = int64_t(width) * height * bytesPerPixel;
        if (width < 0 || height < 0 || int64_t(have) != want) {
            error(where, std::to_string(have) + " pixel bytes do not match its size " + size(width, height));
        }
    }

    void checkPictures()
    {
        // Textures, like the font below, hold one byte per pixel; sprites hold four.
        for (size_t i = 0; i < world.textures.size(); ++i) {
            const TextureRecord& t = world.textures[i];
            checkPixels(at("textures", i), t.width, t.height, t.pixels.size(), 1);
        }
        for (size_t i = 0; i < world.sprites.size(); ++i) {
            const SpriteRecord& s = world.sprites[i];
            checkPixels(at("sprites", i), s.width, s.height, s.pixels.size(), 4);
        }
        const TextureRecord& font = world.font;
        checkPixels("font", font.width, font.height, font.pixels.size(), 1);
        if (font.width < FontMinWidth || font.height < FontMinHeight) {
            error("font", "the glyph sheet is " + size(font.width, font.height) + "; glyphs up to 134 need at least " +
                            size(FontMinWidth, FontMinHeight));
        }
    }

    void checkMaterials()
    {
        for (size_t m = 0; m < world.materials.size(); ++m) {
            const MaterialRecord& material = world.materials[m];
            const std::string where = at("materials", m);
            if (material.frames.empty()) {
                error(where, "has no frames: nothing can be drawn with it");
            }
            // The first frame whose index is valid, not simply frame 0. With 4 textures and the
            // frames 9, 0, 1, the 9 is reported and skipped, texture 0 sets the size, and texture
            // 1 is compared with it.
            const TextureRecord* first = nullptr;
            for (size_t f = 0; f < material.frames.size(); ++f) {
                const int32_t frame = material.frames[f];
                if (frame < 0 || size_t(frame) >= world.textures.size()) {
                    error(at(where + ".frames", f), "texture " + std::to_string(frame) + " is not in the texture list (" +
                                                      std::to_string(world.textures.size()) + " textures)");
                    continue;
                }
                const TextureRecord& t = world.textures[size_t(frame)];
                if (!first) {
                    first = &t;
                } else if (t.width != first->width || t.height != first->height) {
                    error(at(where + ".frames", f), "texture " + std::to_string(frame) + " is " + size(t.width, t.height) +
                                                      ", the first frame " + size(first->width, first->height) +
                                                      "; light maps are made for one size");
                }
            }
        }
    }

    // The textures a material can show, once each, for the texture-size checks.
    std::vector<int32_t> texturesOf(int32_t material) const
    {
        // Indexes come back in the order of the frames, and checkWholeWorldBounds relies on
        // front() being the first usable one. Frames outside the texture list are left out, so
        // callers index world.textures without a test; a bad material gives an empty list.
        std::vector<int32_t> out;
        if (material < 0 || size_t(material) >= world.materials.size()) {
            return out;
        }
        for (int32_t frame : world.materials[size_t(material)].frames) {
            if (frame >= 0 && size_t(frame) < world.textures.size()) {
                out.push_back(frame);
            }
        }
        return out;
    }

    // False tells the caller to leave the material's textures alone; the finding has been made by
    // then.
    bool needMaterial(const std::string& where, int32_t material)
    {
        if (material < 0 || size_t(material) >= world.materials.size()) {
            error(where, "material " + std::to_string(material) + " is not in the material list (" +
                           std::to_string(world.materials.size()) + " materials)");
            return false;
        }
        return true;
    }

    // Tile textures are addressed by a row shift and lit on a 33 x 33 grid of
    // samples 16 texels apart: widths 32..512, powers of two, height at most 512.
    void checkTileTexture(int32_t texture, const std::string& shownBy)
    {
        // The set is shared by tiles and sky faces, so a texture shown a thousand times is judged
        // once, under the path of the first place that shows it.
        if (!checkedTextures.insert(texture).second) {
            return;
        }
        const TextureRecord& t = world.textures[size_t(texture)];
        // Larger than 512 either way is the engine's limit, found with the others.
        if (!isTileWidth(t.width) && t.width <= maxTileTextureSize) {
            error(at("textures", size_t(texture)), "width " + std::to_string(t.width) +
                                                     " is not 32, 64, 128, 256 or 512, but " + shownBy + " shows it");
        }
        // A height needs no power of two, so 100 passes. For the textures of tiles the upper limit
        // is the part of checkTileTextureSizes.
        if (t.height < 1) {
            error(at("textures", size_t(texture)), "height " + std::to_string(t.height) + " is not 1..512, but " +
                                                     shownBy + " shows it");
        }
    }

    void checkTiles()
    {
        for (size_t z = 0; z < world.zones.size(); ++z) {
            const ZoneRecord& zone = world.zones[z];
            for (size_t t = 0; t < zone.tiles.size(); ++t) {
                const TileRecord& tile = zone.tiles[t];
                // The reader takes the corners even of a tile it drops.
                if (tile.corners.size() != 4) {
                    error(at(at("zones", z) + ".tiles", t), "has " + std::to_string(tile.corners.size()) +
                                                              " corners; every tile needs exactly 4");
                }
            }
        }
        for (const TileRef& ref : keptTiles(world)) {
            const TileRecord& tile = *ref.tile;
            if (needMaterial(ref.where, tile.material)) {
                for (int32_t texture : texturesOf(tile.material)) {
                    checkTileTexture(texture, ref.where);
                }
            }
            // The difference reaches into the limits as well: checkWholeWorldBounds counts the
            // tile's light under tile.zoneId, not under the zone that holds it.
            if (tile.zoneId != ref.zone->id) {
                warning(ref.where, "zoneId " + std::to_string(tile.zoneId) + " differs from its zone's id " +
                                   std::to_string(ref.zone->id) + ": it is lit and floor-searched as that zone");
            }
            if (tile.type == PortalType) {
                checkPortal(ref);
            }
            // Ids of 0 and below are passed over; -1 is what checkZoneFacing takes for a tile that
            // does not move.
            if (tile.animation > 0 && !hasAnimation(tile.animation)) {
                warning(ref.where, "animation id " + std::to_string(tile.animation) +
                                   " has no animation record; a default one (step (0, 2, 0), range 128) stands in");
            }
            // checkTile reads corners 0 to 3 without looking at their number, so this test has to
            // stay in front of it. A wrong number was reported above.
            if (tile.corners.size() == 4) {
                checkTile(world, ref, findings);
            }
        }
    }

    // The way back is sought per pair of zones, not per opening: two portals from zone 1 into zone
    // 2 are both answered by a single one from 2 into 1. A portal from a zone into itself is its
    // own answer.
    void checkPortal(const TileRef& ref)
    {
        const int32_t from = ref.zone->id;
        const int32_t to = ref.tile->targetZoneId;
        if (!hasZone(to)) {
            // A portal into no zone still marks the sky when it names the sky's zone.
            if (to != world.skyBox.skyZoneId) {
                error(ref.where, "targetZoneId " + std::to_string(to) + " names no zone; the portal leads nowhere");
            }
            return;
        }
        if (portals.count({to, from}) == 0) {
            error(ref.where, "portal from zone " + std::to_string(from) + " into zone " + std::to_string(to) +
                               " has no way back: no portal of zone " + std::to_string(to) + " leads into zone " +
                               std::to_string(from));
        }
    }

    bool hasAnimation(int32_t id) const
    {
        for (const AnimationRecord& a : world.animations) {
            if (a.id == id) {
                return true;
            }
        }
        return false;
    }

    // The engine refuses a world whose geometry, light or motion values are
    // not finite or beyond its bound; report each such value by its path.
    void value(const std::string& where, double v)
    {
        if (!isWorldValue(v)) {
            char shown[32];
            // %g writes at most six digits with a sign and an exponent, as in -1.23457e+308, or
            // else inf or nan, so 32 characters are enough.
            std::snprintf(shown, sizeof shown, "%g", v);
            error(where, std::string("not a finite number within +-1e6 (") + shown + "): the engine refuses the world");
        }
    }

    // The position in the list becomes the last index of the path, so the order in which a caller
    // builds its array shows in the findings: with {x, y, z, u, v}, a bad v is reported as
    // zones[0].tiles[2].corners[1][4].
    template <typename Values>
    void values(const std::string& where, const Values& list)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            value(at(where, i), double(list[i]));
        }
    }

    void checkValues()
    {
        // Walks the zones themselves instead of keptTiles, so the corners of dropped tiles are
        // judged too. A tile with a wrong number of corners has those it does have judged.
        for (size_t z = 0; z < world.zones.size(); ++z) {
            for (size_t t = 0; t < world.zones[z].tiles.size(); ++t) {
                const auto& corners = world.zones[z].tiles[t].corners;
                for (size_t c = 0; c < corners.size(); ++c) {
                    const CornerRecord& k = corners[c];
                    values(at(at(at("zones", z) + ".tiles", t) + ".corners", c), std::array{k.x, k.y, k.z, k.u, k.v});
                }
            }
        }
        value("camera.eyeHeight", world.camera.eyeHeight);
        values("camera.position", world.camera.position);
        values("camera.direction", world.camera.direction);
        for (size_t i = 0; i < world.lightZones.size(); ++i) {
            const LightZoneRecord& zone = world.lightZones[i];
            const std::string where = at("lightZones", i);
            // In the findings weights[0] is the ambient weight, weights[1] the directional and
            // weights[2] the point weight.
            values(where + ".weights", std::array{zone.ambientWeight, zone.directionalWeight, zone.pointWeight});
            for (size_t l = 0; l < zone.lights.size(); ++l) {
                values(at(where + ".lights", l), zone.lights[l]);
            }
        }
        for (size_t i = 0; i < world.animations.size(); ++i) {
            const AnimationRecord& a = world.animations[i];
            values(at("animations", i) + ".step", std::array{a.stepX, a.stepY, a.stepZ});
            value(at("animations", i) + ".range", a.range);
        }
        for (size_t i = 0; i < world.systems.size(); ++i) {
            values(at("particleSystems", i) + ".origin", world.systems[i].origin);
        }
    }

    // A zone that no chain of portals leads into from the camera's zone is
    // never seen nor entered: harmless, but seldom meant (a room whose doorway
    // lacks its portal pair).
    void checkReach()
    {
        if (!hasZone(world.camera.zone)) {
            return;  // reported with the camera
        }
        // Breadth first from the camera's zone. An id is queued only when it is new to the reached
        // set, so rings of portals come to an end. With portals from 1 to 2 and from 2 to 3 and
        // the camera in 1, the set becomes 1, 2, 3, and a zone 4 gets the warning.
        std::set<int32_t> reached{world.camera.zone};
        std::deque<int32_t> open{world.camera.zone};
        for (; !open.empty(); open.pop_front()) {
            for (int32_t target : targetsOf(open.front())) {
                if (hasZone(target) && reached.insert(target).second) {
                    open.push_back(target);
                }
            }
        }
        for (size_t z = 0; z < world.zones.size(); ++z) {
            const int32_t id = world.zones[z].id;
            // at() cannot throw here, because the constructor entered the id of every zone.
            if (reached.count(id) != 0 || zoneIndex.at(id) != z) {
                continue;  // reached, or a second zone of an id (an error of its own)
            }
            warning(at("zones", z), "zone " + std::to_string(id) +
                                        (targetsOf(id).empty() ? " has no portal: nothing leads into it from the camera's zone "
                                                               : " is not reached through portals from the camera's zone ") +
                                        std::to_string(world.camera.zone) + ", so it is never seen");
        }
    }

    // The zone ids the portals of zone `id` lead into.
    std::vector<int32_t> targetsOf(int32_t id) const
    {
        std::vector<int32_t> out;
        // The set is sorted by source and then by target, so the portals of one zone lie side by
        // side, and no pair of this id sorts before {id, INT32_MIN}. From {1, 2}, {1, 5}, {2, 1},
        // the id 1 gives 2 and 5.
        for (auto it = portals.lower_bound({id, INT32_MIN}); it != portals.end() && it->first == id; ++it) {
            out.push_back(it->second);
        }
        return out;
    }

    void checkCameraAndLights()
    {
        needZone(Severity::Error, "camera.zone", world.camera.zone, "the camera starts outside the world and sees nothing");
        for (size_t i = 0; i < world.lightZones.size(); ++i) {
            needZone(Severity::Warning, at("lightZones", i) + ".zoneId", world.lightZones[i].zoneId, "its lights light nothing");
        }
    }

    bool isPortalTarget(int32_t id) const
    {
        // This takes a scan of the whole set, which is sorted by the source zone and not by the
        // target.
        for (const auto& portal : portals) {
            if (portal.second == id) {
                return true;
            }
        }
        return false;
    }

    void checkSky()
    {
        const SkyBoxRecord& sky = world.skyBox;
        // One of three things is enough to open the sky: a zone with its id, a portal that leads
        // to that id, or the camera starting in it. The id needs no zone record of its own, which
        // is why checkPortal lets a portal into it pass.
        if (!hasZone(sky.skyZoneId) && !isPortalTarget(sky.skyZoneId) && world.camera.zone != sky.skyZoneId) {
            warning("skyBox.skyZoneId", "no room is open to the sky: the sky's zone id " + std::to_string(sky.skyZoneId) +
                                        " is neither a zone nor a portal's target, so the sky is never drawn");
            return;  // its faces are never drawn either, whatever they show
        }
        for (size_t f = 0; f < 6; ++f) {
            const std::string where = std::string("skyBox.materials.") + SkyFaces[f];
            if (!needMaterial(where, sky.materials[f])) {
                continue;
            }
            for (int32_t texture : texturesOf(sky.materials[f])) {
                checkTileTexture(texture, where);
                const TextureRecord& t = world.textures[size_t(texture)];
                // Asks more of a face than checkTileTexture does: a 256 x 256 texture passes there
                // and is reported here. Both sides have to reach 512.
                if (t.width < SkyFaceTexels || t.height < SkyFaceTexels) {
                    error(where, "texture " + std::to_string(texture) + " is " + size(t.width, t.height) +
                                   "; a sky face spans " + size(SkyFaceTexels, SkyFaceTexels) +
                                   " texels, the rest of it is not drawn");
                }
            }
        }
    }

    void checkAnimations()
    {
        for (size_t i = 0; i < world.animations.size(); ++i) {
            const int32_t link = world.animations[i].linkedIndex;
            // With 3 animations the links -1, 0, 1 and 2 pass, while 3 and -2 are reported. A
            // record that links to itself passes as well.
            if (link != -1 && (link < 0 || size_t(link) >= world.animations.size())) {
                error(at("animations", i) + ".linkedIndex",
                    std::to_string(link) + " is not -1 and not an animation index (" +
                        std::to_string(world.animations.size()) + " animations)");
            }
        }
    }

    void checkParticles()
    {
        for (size_t i = 0; i < world.systems.size(); ++i) {
            const ParticleSystemRecord& s = world.systems[i];
            const std::string where = at("particleSystems", i);
            needZone(Severity::Warning, where + ".zoneId", s.zoneId, "the system is never drawn");
            if (s.type < 2 || s.type > 7) {
                warning(where + ".type", std::to_string(s.type) + " is not an emitter type 2..7; it makes no particles");
            }
            if (s.sprites.size() > MaxSystemSprites) {
                // The 50 in this text is written out, so it has to change together with
                // MaxSystemSprites.
                warning(where + ".sprites", std::to_string(s.sprites.size()) + " sprites; only the first 50 are kept");
            }
            // Goes over the whole list, so a bad index past the fiftieth entry is an error even
            // though the particle system ignores that entry.
            for (size_t k = 0; k < s.sprites.size(); ++k) {
                if (s.sprites[k] < 0 || size_t(s.sprites[k]) >= world.sprites.size()) {
                    error(at(where + ".sprites", k), "sprite " + std::to_string(s.sprites[k]) +
                                                       " is not in the sprite list (" +
                                                       std::to_string(world.sprites.size()) + " sprites)");
                }
            }
        }
    }

    // The counts a record may declare: past maxRecordCount the loader refuses the world.
    void checkRecordCounts()
    {
        const auto count = [&](const std::string& where, size_t n, const std::string& what) {
            // Exactly maxRecordCount records still pass; one more is an error.
            if (n > size_t(maxRecordCount)) {
                error(where, std::to_string(n) + " " + what + ", more than the " + std::to_string(maxRecordCount) +
                                 " the engine reads; it refuses the world");
            }
        };
        count("textures", world.textures.size(), "textures");
        count("materials", world.materials.size(), "materials");
        count("zones", world.zones.size(), "zones");
        for (size_t m = 0; m < world.materials.size(); ++m) {
            count(at("materials", m) + ".frames", world.materials[m].frames.size(), "frames");
        }
        for (size_t z = 0; z < world.zones.size(); ++z) {
            count(at("zones", z) + ".tiles", world.zones[z].tiles.size(), "tiles");
        }
    }

    // The textures tiles show: past maxTileTextureSize either way the engine refuses the world.
    void checkTileTextureSizes()
    {
        // A set of its own, not checkedTextures: in run() checkTiles has already filled that one,
        // and the textures in it would be passed over here without a finding.
        std::set<int32_t> seen;
        for (const TileRef& ref : keptTiles(world)) {
            for (int32_t texture : texturesOf(ref.tile->material)) {
                const TextureRecord& t = world.textures[size_t(texture)];
                // The insert stands first in the condition, so a texture is marked whatever its
                // size, and the path in the finding is that of the first tile that shows it.
                if (seen.insert(texture).second && (t.width > maxTileTextureSize || t.height > maxTileTextureSize)) {
                    error(at("textures", size_t(texture)),
                          size(t.width, t.height) + " texels, more than the " +
                              size(maxTileTextureSize, maxTileTextureSize) + " a tile's texture may have, but " +
                              ref.where + " shows it; the engine refuses the world");
                }
            }
        }
    }

    // What the engine refuses a world for as a whole, once every section is
    // read: record counts and tile texture sizes, the particles of all
    // systems together, and the light bake's evaluations (the lights of each
    // zone times the samples of its tiles); and what it draws wrongly, the
    // light maps past the world's budget.
    void checkWholeWorldBounds()
    {
        checkRecordCounts();
        checkTileTextureSizes();
        // Summed in 64 bits over all systems, those whose zone does not exist included.
        int64_t particles = 0;
        for (const ParticleSystemRecord& system : world.systems) {
            particles += PartikelSystem::particlesOfType(system.type);
        }
        if (particles > maxParticles) {
            error("particleSystems", "they make " + std::to_string(particles) + " particles, more than the " +
                                       std::to_string(maxParticles) + " a world may make; the engine refuses it");
        }
        // Per zone id: its lights, and whether the weights of its last record
        // give point light.
        std::map<int32_t, std::pair<int64_t, bool>> pointLit;
        // Records of one zone id add up their lights, but each overwrites the flag. Two records
        // with 3 and then 2 lights leave 5 lights, and the second record alone decides whether
        // they count. The weights go through a LightZone so that the test reads the pointWeight it
        // holds, not the number in the record.
        for (const LightZoneRecord& record : world.lightZones) {
            LightZone zone(record.zoneId);
            zone.setWeights(float(record.ambientWeight), float(record.directionalWeight), float(record.pointWeight));
            auto& entry = pointLit[record.zoneId];
            entry.first += int64_t(record.lights.size());
            // The comparison is made in double on purpose of exactness at the edge: 0.1 held as a
            // float is about 0.1000000015, which is above 0.1 and so counts as point light.
            entry.second = double(zone.pointWeight) > 0.1;
        }
        int64_t evaluations = 0;
        int64_t mapBytes = 0;
        const std::vector<TileRef> tiles = keptTiles(world);
        for (const TileRef& ref : tiles) {
            // Looked up by the tile's own zoneId. A tile whose zone has no light record, or whose
            // flag is off, adds neither evaluations nor map bytes.
            const auto zone = pointLit.find(ref.tile->zoneId);
            if (zone == pointLit.end() || !zone->second.second) {
                continue;
            }
            int64_t samples = 0;
            const std::vector<int32_t> textures = texturesOf(ref.tile->material);
            // Where the frames differ in size, the largest sample count stands for the tile. If
            // its textures gave 100 and 400 samples and the zone had 3 lights, 400 * 3 = 1200
            // evaluations would be added. A tile without a usable texture adds 0.
            for (int32_t texture : textures) {
                const TextureRecord& t = world.textures[size_t(texture)];
                samples = std::max(samples, LightManager::sampleCount(t.width, t.height));
            }
            evaluations += samples * zone->second.first;
            // A lit tile's map is as large as the texture its material shows at load.
            if (!textures.empty() && zone->second.first > 0) {
                const TextureRecord& shown = world.textures[size_t(textures.front())];
                // One byte per texel, so a 256 x 128 texture adds 32768. A negative side counts as
                // 0; otherwise a broken record could lower the sum and hide that the budget is
                // passed.
                mapBytes += int64_t(std::max(shown.width, 0)) * std::max(shown.height, 0);
            }
        }
        // The budget is taken from the number of all kept tiles, lit or not, while mapBytes holds
        // the lit ones alone.
        const int64_t budget = LightManager::lightMapBudget(tiles.size());
        if (mapBytes > budget) {
            error("lightZones", "the tiles of point-lit zones ask for up to " + std::to_string(mapBytes) +
                                  " bytes of light maps, more than the " + std::to_string(budget) +
                                  " this world's " + std::to_string(tiles.size()) +
                                  " tiles allow; the engine draws the tiles past it without their light maps");
        }
        if (evaluations > maxLightEvaluations) {
            error("lightZones", "the light bake would make " + std::to_string(evaluations) +
                                  " light evaluations, more than the " + std::to_string(maxLightEvaluations) +
                                  " a world may ask for; the engine refuses it");
        }
    }

    const WorldDescription& world;
    std::map<int32_t, size_t> zoneIndex;        // id -> first zone with it
    // Being a set, it holds two portals that lead the same way between the same zones as one
    // entry.
    std::set<std::pair<int32_t, int32_t>> portals;  // (zone id, target zone id) of every portal
    std::set<int32_t> checkedTextures;
    std::vector<Finding> findings;
};

}  // namespace

// The result points into the world, so it is valid only while the zones and their tiles stay where
// they are. Paths use the index in the full tile list: if tile 0 is dropped, the first entry says
// tiles[1]. The tiles of a zone follow one another, which checkFacing needs, as it ends a group
// where the zone changes.
std::vector<TileRef> keptTiles(const WorldDescription& world)
{
    std::vector<TileRef> out;
    for (size_t z = 0; z < world.zones.size(); ++z) {
        const ZoneRecord& zone = world.zones[z];
        for (size_t t = 0; t < zone.tiles.size(); ++t) {
            if (zone.tiles[t].material != DiscardedMaterial) {
                out.push_back({&zone.tiles[t], &zone, at(at("zones", z) + ".tiles", t)});
            }
        }
    }
    return out;
}

// The Checker and its reference to the world last for this call only; the returned findings own
// their strings.
std::vector<Finding> checkWorld(const WorldDescription& world) { return Checker(world).run(); }

std::vector<Finding> checkLimits(const WorldDescription& world) { return Checker(world).runLimits(); }

bool isTileWidth(int32_t width)
{
    // These are 2 to the power of 5 up to 9, so a row is reached by a shift of 5 to 9: at width
    // 64, texel 3 of row 2 lies at (2 << 6) + 3 = 131.
    return width == 32 || width == 64 || width == 128 || width == 256 || width == 512;
}

std::vector<ShownTexture> undrawableWidths(const WorldDescription& world)
{
    std::vector<ShownTexture> out;
    std::set<int32_t> seen;
    const auto look = [&](int32_t material, const std::string& where) {
        if (material < 0 || size_t(material) >= world.materials.size()) {
            return;
        }
        // The range tests come before the insert, so a frame outside the list never enters the set
        // or indexes the textures. The width is tested last, so a good texture is marked too and
        // not looked at again.
        for (int32_t frame : world.materials[size_t(material)].frames) {
            if (frame >= 0 && size_t(frame) < world.textures.size() && seen.insert(frame).second &&
                !isTileWidth(world.textures[size_t(frame)].width)) {
                out.push_back({frame, where});
            }
        }
    };
    // Tiles go before the sky faces, so a texture that both show is listed with a tile's path.
    for (const TileRef& ref : keptTiles(world)) {
        look(ref.tile->material, ref.where);
    }
    // The faces are looked at even in a world where checkSky finds that the sky is never drawn.
    for (size_t f = 0; f < 6; ++f) {
        look(world.skyBox.materials[f], std::string("skyBox.materials.") + SkyFaces[f]);
    }
    return out;
}

const char* severityName(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

}  // namespace io
