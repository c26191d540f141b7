/*
 * Decides how a given file becomes a path the engine can load. A first-time world file passes
 * through untouched, while a plan, a rooms description or a reload is built in memory, given the
 * kept camera where it fits, and written to a temporary folder. The destructor removes that
 * folder, so the object must outlive the use of its path.
 */
#include "worldgen/WorldSource.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "inspect/WorldPlan.h"
#include "platform/FileNames.h"
#include "worldfile/WorldReader.h"
#include "worldfile/WorldWriter.h"
#include "worldgen/PlanSketch.h"
#include "worldgen/RoomWorld.h"
#include "worldjson/FileKind.h"

namespace io {

WorldSource::WorldSource(const std::string& given, const std::string& program, const std::optional<CameraRecord>& keep)
{
    const FileKind::Kind kind = FileKind::of(given);
    if (kind == FileKind::Legend) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), FileKind::mismatch(given, FileKind::WorldFile).c_str());
        return;
    }
    const bool plan = kind == FileKind::Picture || kind == FileKind::RoomsDescription;
    // Loaded for the first time, the loader says what is wrong with a file
    // of another kind; loaded again, it is read here first, so that a file
    // that is no world keeps the world there was.
    if (!plan && !keep) {
        path = given;
        return;
    }
    try {
        RoomWorld made;
        if (kind == FileKind::Picture) {
            made = RoomWorld::fromPlan(given, SketchLegend{}, PlanSketch::DefaultCell);
        } else if (kind == FileKind::RoomsDescription) {
            made = RoomWorld::fromRooms(given);
        } else {
            made.world = readWorldFile(given);
        }
        for (const std::string& line : made.warnings) std::fprintf(stderr, "%s: warning: %s\n", program.c_str(), line.c_str());
        // If the kept zone is gone, the new world's own camera stands. Eye height comes from the
        // new world either way.
        if (keep && hasZone(made.world, keep->zone)) {
            const int32_t eyeHeight = made.world.camera.eyeHeight;
            made.world.camera = *keep;
            made.world.camera.eyeHeight = eyeHeight;
        }
        folder = platform::makeTemporaryFolder("corvane-");
        if (folder.empty()) throw std::runtime_error("cannot make a temporary folder for the world made of " + given);
        // A plan named plans/house.png becomes house.dat in the temporary folder.
        const std::string file = platform::utf8Of(platform::pathOf(folder) / platform::pathOf(given).stem()) + ".dat";
        writeWorldFile(made.world, file);
        // Set last, so a throw in any step above leaves path empty.
        path = file;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
    }
}

WorldSource::~WorldSource()
{
    // Exceptions caught in the constructor still leave a complete object, so a folder made before
    // a failed write is removed here too.
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(platform::pathOf(folder), error);
    }
}

}  // namespace io
