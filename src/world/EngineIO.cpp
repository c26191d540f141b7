#include "world/EngineIO.h"

#include <cstdio>
#include <memory>
#include <new>

#include "effects/PartikelManager.h"
#include "effects/SkyBox.h"
#include "engine/Camera.h"
#include "lighting/LightManager.h"
#include "render/TextMapper.h"
#include "world/AnimationManager.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"
#include "world/Map.h"
#include "world/MaterialManager.h"

namespace {
EngineIO* theLoader = nullptr;

void readZones(DataInputStream& in, Map& map)
{
    const int32_t count = in.readInt();
    // A count no honest world reaches is the loader's own error, not a
    // million "EOF"s.
    if (count > maxRecordCount) {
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

bool EngineIO::loadWorld(const char* path)
{
    materialManager->clear();
    map->clear();
    try {
        DataInputStream in(path);
        const int32_t magic = in.readInt();
        const int32_t version = in.readInt();
        if (magic != Magic || version != Version) {
            in.close();
            return false;
        }
        materialManager->readFrom(in);
        readZones(in, *map);
        camera->readFrom(in);
        lightManager->readFrom(in);
        skyBox->readFrom(in);
        animationManager->readFrom(in);
        partikelManager->readFrom(in);
        textMapper->readFont(in);
        refuseOverLimits(in);
        in.close();
        // Checked once every section is read, so the stdout of a file cut
        // short stays as it is; a refused world loads no further.
        if (in.refused()) {
            std::fprintf(stderr, "corvane: world refused: %s: %s\n", in.path().c_str(), in.refusalReason().c_str());
            return false;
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
        std::fprintf(stderr, "corvane: loading failed: %s\n", e.what());
        return false;
    }
}
