#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class Canvas3D;

namespace host {

// corvane --watch: the world's file looked at on the frame timer, and when it
// has changed (its time or size) and stayed so for a moment, made and loaded
// again into a new engine, the camera kept where it stands when its zone is
// still there. So a person paints, saves and looks. A file that cannot be
// made or read (a save half written, a plan with a mistake) keeps the world
// that was there, with its one line on stderr.
class WorldWatch {
public:
    // Changes are looked for at most this often; a change is loaded once the
    // file has stayed the same for one more look, so a paint program's save
    // in several writes is read whole.
    static constexpr uint32_t IntervalMilliseconds = 250;

    WorldWatch(std::string path, int32_t bakeThreads);

    // On every frame tick, with the tick count.
    void poll(Canvas3D& canvas, uint32_t now);

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp& other) const { return time == other.time && size == other.size; }
    };
    Stamp stamp() const;
    void reload(Canvas3D& canvas);

    std::string path;
    int32_t bakeThreads;
    uint32_t lastLook = 0;
    Stamp loaded;   // what the loaded world was made from
    Stamp seen;     // what the last look saw
};

}  // namespace host
