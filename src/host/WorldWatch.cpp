#include "host/WorldWatch.h"

#include <cstdio>
#include <system_error>

#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "platform/FileNames.h"
#include "platform/WorkerPool.h"
#include "worldgen/WorldSource.h"

namespace host {

WorldWatch::WorldWatch(std::string path, int32_t bakeThreads)
    : path(std::move(path)), bakeThreads(bakeThreads), loaded(stamp()), seen(loaded)
{
}

WorldWatch::Stamp WorldWatch::stamp() const
{
    std::error_code error;
    Stamp s;
    s.time = std::filesystem::last_write_time(platform::pathOf(path), error);
    s.size = std::filesystem::file_size(platform::pathOf(path), error);
    return s;
}

void WorldWatch::poll(Canvas3D& canvas, uint32_t now)
{
    if (now - lastLook < IntervalMilliseconds) {
        return;
    }
    lastLook = now;
    const Stamp current = stamp();
    const bool settled = current == seen;
    seen = current;
    if (!settled || current == loaded) {
        return;
    }
    loaded = current;   // tried once: a file that fails waits for its next change
    reload(canvas);
}

void WorldWatch::reload(Canvas3D& canvas)
{
    const Camera& camera = *canvas.engine->camera;
    io::CameraRecord keep;
    keep.zone = camera.getZone();
    keep.position = {camera.getPosition().x, camera.getPosition().y, camera.getPosition().z};
    keep.direction = {camera.getDirection().x, camera.getDirection().y, camera.getDirection().z};
    const io::WorldSource source(path, "corvane", keep);
    if (source.loadPath().empty()) {
        return;   // the old world stays; the maker has said why
    }
    // A new engine, so that nothing of the old world (cached surfaces, light
    // maps, particles) is left over; the frame keeps its size.
    const int32_t frameThreads = canvas.engine->workers ? canvas.engine->workers->size() : 1;
    delete canvas.engine;
    canvas.engine = Engine::instance();
    canvas.engine->setThreads(bakeThreads);
    const bool loadedWell = canvas.loadWorld(source.loadPath().c_str());
    canvas.engine->setThreads(frameThreads);
    // Without a world the engine gets no viewport: it draws nothing, and the
    // window keeps the last frame until the file is mended.
    if (loadedWell) {
        canvas.setViewport(canvas.clientWidth, canvas.clientHeight, canvas.width, canvas.height);
    }
    std::fprintf(stderr, "corvane: %s %s\n", loadedWell ? "loaded again:" : "could not load again:", path.c_str());
}

}  // namespace host
