#include "engine/EngineIO.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "effects/PartikelManager.h"
#include "effects/SkyBox.h"
#include "engine/Camera.h"
#include "engine/Map.h"
#include "lighting/LightManager.h"
#include "render/TextMapper.h"
#include "world/AnimationManager.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"
#include "world/MaterialManager.h"
#include "world/Zone.h"

namespace {
EngineIO* theLoader = nullptr;

void readZones(DataInputStream& in, Map& map)
{
    const int32_t count = in.readInt();
    // A count no honest world reaches is the loader's own error, not a
    // million "EOF"s: the world's limit when the rest of the file could hold
    // that many zones, else a corrupt count.
    if (count > maxRecordCount) {
        const std::string limit = recordLimitReason(in, "zones section: the world", count, Zone::minRecordBytes,
                                                    "zones", "a world");
        if (!limit.empty()) {
            in.refuse(limit);
        }
        throw StreamError(in.path() + ": zone count " + std::to_string(count) + " at byte " +
                          std::to_string(in.position() - 4) + " is corrupt");
    }
    for (int32_t i = 0; i < count; ++i) {
        if (appendRecordsPastTheEnd(in, map.zones, count - i)) {
            return;
        }
        auto zone = std::make_unique<Zone>();
        zone->readFrom(in);
        map.zones.push_back(std::move(zone));
    }
}
}  // namespace

EngineIO* EngineIO::instance()
{
    if (!theLoader) {
        theLoader = new EngineIO();
    }
    return theLoader;
}

EngineIO::EngineIO()
{
    // Taken in this order, creating what does not exist yet; of these the
    // loader owns only the material manager.
    camera = Camera::instance();
    map = Map::instance();
    materialManager = MaterialManager::instance();
    lightManager = LightManager::instance();
    skyBox = SkyBox::instance();
    animationManager = AnimationManager::instance();
    partikelManager = PartikelManager::instance();
    textMapper = TextMapper::instance();
}

EngineIO::~EngineIO()
{
    delete materialManager;
    if (theLoader == this) {
        theLoader = nullptr;
    }
}

namespace {

// What a file that is no world file starts with, in words: the number read
// as the magic, and a hint when it is the JSON the tools build worlds from.
std::string notAWorldFile(const std::string& path, int32_t magic)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s is not a world file: it starts with the number %d (0x%08X), not %d",
                  path.c_str(), magic, uint32_t(magic), EngineIO::Magic);
    return EngineIO::startsLikeJson(magic) ? text + std::string("; ") + EngineIO::JsonHint : std::string(text);
}

}  // namespace

bool EngineIO::startsLikeJson(int32_t magic)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(uint32_t(magic) >> shift);
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return c == '{';
        }
    }
    return false;
}

// A failure, and a file that ends early however it loads, add one line on
// stderr that says why; stdout carries only the engine's own words.
bool EngineIO::loadWorld(const char* path)
{
    materialManager->clear();
    map->clear();
    std::unique_ptr<DataInputStream> stream;
    try {
        stream = std::make_unique<DataInputStream>(path);
        DataInputStream& in = *stream;
        in.beginSection("the header");
        const int32_t magic = in.readInt();
        const int32_t version = in.readInt();
        if (magic != Magic || version != Version) {
            in.close();
            if (magic != Magic) {
                std::fprintf(stderr, "corvane: %s\n", notAWorldFile(in.path(), magic).c_str());
            } else {
                std::fprintf(stderr, "corvane: %s is a world file of version %d; this engine reads version %d\n",
                             in.path().c_str(), version, Version);
            }
            return false;
        }
        in.beginSection("section 1 (textures and materials)");
        materialManager->readFrom(in);
        in.beginSection("section 2 (zones)");
        readZones(in, *map);
        in.beginSection("section 3 (camera)");
        camera->readFrom(in);
        in.beginSection("section 4 (lights)");
        lightManager->readFrom(in);
        in.beginSection("section 5 (sky box)");
        skyBox->readFrom(in);
        in.beginSection("section 6 (animations)");
        animationManager->readFrom(in);
        in.beginSection("section 7 (sprites and particle systems)");
        partikelManager->readFrom(in);
        in.beginSection("section 8 (font)");
        textMapper->readFont(in);
        refuseOverLimits(in);
        in.close();
        // Checked once every section is read, so the stdout of a file cut
        // short stays as it is; a refused world loads no further.
        if (in.refused()) {
            std::fprintf(stderr, "corvane: world refused: %s: %s\n", in.path().c_str(), in.refusalReason().c_str());
            return false;
        }
        if (!in.earlyEndReason().empty()) {
            std::fprintf(stderr, "corvane: %s: %s; what follows is left out\n", in.path().c_str(),
                         in.earlyEndReason().c_str());
        }
        return true;
    } catch (const std::bad_alloc&) {
        std::fputs("Fehler beim laden der Texturen", stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "corvane: loading failed: %s: out of memory\n", path);
        return false;
    } catch (const std::exception& e) {
        std::fputs("Fehler beim laden der Texturen", stdout);
        std::fflush(stdout);
        // A world past a limit ends its reading like a cut file; the limit
        // is what is wrong with it.
        if (stream && stream->refused()) {
            std::fprintf(stderr, "corvane: world refused: %s: %s\n", stream->path().c_str(),
                         stream->refusalReason().c_str());
            return false;
        }
        // Where the file ended says more than the read that met the end.
        const std::string why = stream && !stream->earlyEndReason().empty()
                                    ? stream->path() + ": " + stream->earlyEndReason()
                                    : std::string(e.what());
        std::fprintf(stderr, "corvane: loading failed: %s\n", why.c_str());
        return false;
    }
}
