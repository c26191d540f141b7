#pragma once

#include <filesystem>
#include <string>

#include "worldfile/WorldDescription.h"

namespace iotest {

// A small world that the checker finds nothing in: zones 1 and 2 are 64 x 64
// rooms side by side (x 0..64 and 64..128, z 0..64), each with a floor, zone 1
// with a wall at z = 0 that animation id 5 moves, a portal pair in the plane
// x = 64; zone 2 is the sky zone. Textures: 0 is 64 x 64, 1 is 512 x 512 (the
// sky's); materials 0 -> [0], 1 -> [1]; the font is 144 x 122; one 4 x 2
// sprite; a light zone for zone 1 with a light at (16, 40, 16); a type 3
// particle system at (48, 20, 16); the camera in zone 1 at (32, 50, 32)
// looking along +z.
io::WorldDescription cleanWorld();

// Tile indices of cleanWorld.
constexpr size_t Zone1Floor = 0;
constexpr size_t Zone1Wall = 1;
constexpr size_t Zone1Portal = 2;
constexpr size_t Zone2Floor = 0;
constexpr size_t Zone2Portal = 1;

// A table row's name as a test name: letters and digits kept, the rest '_'.
std::string testName(std::string name);
// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `name`.
struct RowName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return testName(info.param.name);
    }
};

// A fresh, empty folder below the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string file(const std::string& name) const { return (path / name).string(); }
    const std::filesystem::path path;
};

}  // namespace iotest
