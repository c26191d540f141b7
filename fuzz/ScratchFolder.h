#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The folder the tools' fuzz targets read their files from: made once per
// process in the temporary folder and removed at exit. It holds what a
// fuzzed description may name beside itself: a world's dump (w.json with its
// textures, sprites and font as w-*.png) and a true-colour picture.png. Each
// input is written here before it is read, since the readers resolve the
// PNGs a file names relative to its folder.
class ScratchFolder {
public:
    static ScratchFolder& instance();

    // `bytes` as a new file in the folder named after `name` (its path),
    // replacing the one last written for that name. A new file each time:
    // the tools refuse to write over a file the process has read.
    std::string write(const std::string& name, const uint8_t* data, size_t size);
    std::string file(const std::string& name) const { return path + "/" + name; }

    // The description of the dumped world, as written (the seed the
    // description target starts from).
    std::string dumpedDescription() const;

    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    ScratchFolder();
    std::string path;
    uint64_t written = 0;
    std::map<std::string, std::string> lastWritten;
};
