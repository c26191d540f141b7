#pragma once

#include <optional>
#include <string>

#include "worldfile/WorldDescription.h"

namespace io {

// The world a program walks, given as any of the files a person makes: a
// world file is loaded as it is; a painted plan or a rooms description is
// made into a world by the same code as corvane-world sketch and rooms, with
// their warnings on stderr, and written to a file of its own in a temporary
// folder for the loader, removed with the object. A legend or a JSON world
// description given as the world is named for what it is, with the command
// that takes it.
class WorldSource {
public:
    // `program` starts every line it writes on stderr. With `keep`, the
    // world starts with that camera when its zone is one of the world's
    // (a world file is then read and written again with it, and anything
    // that is no world is refused here, not by the loader): a world made
    // again while a person walks it keeps them where they stand.
    WorldSource(const std::string& path, const std::string& program,
                const std::optional<CameraRecord>& keep = std::nullopt);
    ~WorldSource();
    WorldSource(const WorldSource&) = delete;
    WorldSource& operator=(const WorldSource&) = delete;

    // The file the engine loads; empty when the world could not be made (the
    // line on stderr has said why).
    const std::string& loadPath() const { return path; }

private:
    std::string path;
    std::string folder;  // the temporary folder of a made world
};

}  // namespace io
