/*
 * Keeps one temporary folder for the whole process, made on first use and removed at exit. The
 * constructor stocks it with a dumped world, built from the rooms text above it, and a small
 * picture that inputs can refer to. Inputs then arrive through write(), which keeps just the
 * latest file for each name.
 */
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "picture/Png.h"
#include "worldgen/RoomLayoutBuilder.h"
#include "worldgen/RoomsDescription.h"
#include "worldjson/WorldJson.h"

namespace {

// Two rooms with a door, a window, a light and a fire: every record kind a
// dump writes a PNG for (textures, a sprite, the font), in a dump small
// enough for the fuzzer's input length.
constexpr const char* dumpedRooms = R"({
  "rooms": [
    { "name": "hall", "position": [0, 0], "size": [128, 128],
      "particles": [ { "type": "fire", "position": [64, 20, 64] } ] },
    { "name": "yard", "position": [128, 0], "size": [128, 128], "open": true }
  ],
  "openings": [ { "between": ["hall", "yard"], "door": true } ],
  "windows": [ { "room": "hall", "wall": "south" } ]
})";

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

ScratchFolder& ScratchFolder::instance()
{
    static ScratchFolder folder;
    return folder;
}

ScratchFolder::ScratchFolder()
{
    // mkdtemp replaces the XXXXXX in place, so name holds the real folder afterwards.
    std::string name = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
    if (!mkdtemp(name.data())) {
        throw std::runtime_error("fuzz: cannot make a scratch folder in the temporary folder");
    }
    path = name;
    writeText(file("rooms.json"), dumpedRooms);
    io::dumpWorld(io::RoomLayoutBuilder::build(io::RoomsDescription::read(file("rooms.json"))), file("w.json"));
    std::vector<uint8_t> rgb(size_t(64 * 64 * 3));
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The cast wraps at 256: byte 37 is 259, stored as 3.
        rgb[i] = uint8_t(i * 7);
    }
    io::writeRgbPng(file("picture.png"), 64, 64, rgb);
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::write(const std::string& name, const uint8_t* data, size_t size)
{
    std::string& last = lastWritten[name];
    if (!last.empty()) {
        std::remove(last.c_str());
    }
    const std::string target = file(std::to_string(++written) + "-" + name);
    last = target;
    std::ofstream(target, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), long(size));
    return target;
}

std::string ScratchFolder::dumpedDescription() const
{
    std::ifstream in(file("w.json"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
