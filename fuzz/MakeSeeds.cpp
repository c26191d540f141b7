// Writes the generated part of the fuzz corpus: small worlds that reach every
// section, variants that exercise each emitter type, animation mode and
// scroll direction, files cut short inside each section, and the regressions
// the fuzzer found. Run once after a
// change of the file format; the output is committed under fuzz/corpus/.
// With a second folder, also the description target's own seed there: the
// dump its scratch folder holds, whose PNGs every fuzzed description finds.
//   corvane-fuzz-seeds OUTDIR [DESCRIPTION_OUTDIR]
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace {

// Section names in file order, after the header: the seed names say where a
// cut lies.
constexpr const char* sectionNames[] = {"header",     "textures", "zones",     "camera", "lights",
                                        "sky",        "animations", "particles", "font"};

void write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    io::writeBytesFile(bytes, dir + "/seed-" + name);
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, size_t length)
{
    return {bytes.begin(), bytes.begin() + long(length)};
}

// Every emitter type, every animation mode, every scroll direction and a
// transparent texture, in one world small enough to run thousands of times a second.
io::WorldDescription everyFeature()
{
    io::WorldDescription w = testworld::everySection();
    for (int32_t type = 1; type <= 7; ++type) {
        w.systems.push_back({1, type, {double(type * 8), 20, 60}, {0, 1}});
    }
    w.animations.push_back({9, -1, 0, 0, 1, 16, 7, 1});
    w.animations.push_back({10, 0, 1, 1, 0, 8, 2, 1});
    for (int32_t direction = 1; direction <= 4; ++direction) {
        io::TileRecord t = testworld::tile(2, 1, 2, {{{0, 64, 164}, {64, 64, 164}, {64, 0, 164}, {0, 0, 164}}});
        t.scrollDirection = direction;
        t.animation = direction == 1 ? 9 : -1;
        w.zones[1].tiles.push_back(t);
    }
    w.lightZones.push_back({2, 0.2, 0.2, 0.6, {{32, 30, 130}}});
    return w;
}

// A header, the given int32s, then the end of the file: a count that
// promises records the file does not hold.
std::vector<uint8_t> countPastTheEnd(std::initializer_list<int32_t> ints)
{
    io::ByteWriter out;
    out.writeInt(io::WorldDescription::Magic);
    out.writeInt(io::WorldDescription::Version);
    for (int32_t value : ints) {
        out.writeInt(value);
    }
    return out.take();
}

// Regressions: what the fuzzer found, rebuilt from a description so the
// file says what it shows.
void writeRegressions(const std::string& dir)
{
    // Far fewer than the record limit, which the loader tests take on: the
    // path is the same, and the corpus replays in seconds under sanitizers.
    constexpr int32_t limit = 1 << 16;
    const auto regress = [&dir](const std::string& name, const std::vector<uint8_t>& bytes) {
        io::writeBytesFile(bytes, dir + "/regress-" + name);
    };
    regress("texture-count-past-the-end", countPastTheEnd({limit, 2}));
    regress("material-count-past-the-end", countPastTheEnd({0, limit, 7}));
    regress("zone-count-past-the-end", countPastTheEnd({0, 0, limit - 1, 3}));

    const auto changed = [](auto change) {
        io::WorldDescription w = testworld::everySection();
        change(w);
        return io::writeWorld(w);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    regress("nan-camera-position", changed([&](auto& w) { w.camera.position[0] = nan; }));
    regress("nan-camera-direction", changed([&](auto& w) { w.camera.direction = {nan, nan, nan}; }));
    regress("huge-texel-u", changed([](auto& w) { w.zones[0].tiles[0].corners[2].u = 1e300; }));
    regress("inf-tile-corner", changed([&](auto& w) { w.zones[1].tiles[0].corners[1].y = -inf; }));
    regress("huge-animation-step", changed([](auto& w) { w.animations[0].stepY = 2147483647; }));
    regress("inf-particle-origin", changed([&](auto& w) { w.systems[0].origin[2] = inf; }));
    regress("sprite-size-beyond-int64", changed([](auto& w) { w.sprites[0].width = w.sprites[0].height = 2147483647; }));
    regress("nan-light-weight", changed([&](auto& w) { w.lightZones[0].pointWeight = nan; }));

    // The sprite count past the end comes after the sections before it.
    io::WorldDescription cut = testworld::everySection();
    std::vector<size_t> starts;
    std::vector<uint8_t> bytes = io::writeWorld(cut, &starts);
    bytes.resize(starts[7]);
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(uint8_t(uint32_t(limit) >> shift));
    }
    regress("sprite-count-past-the-end", bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: corvane-fuzz-seeds OUTDIR [DESCRIPTION_OUTDIR]\n");
        return 1;
    }
    const std::string dir = argv[1];
    try {
        writeRegressions(dir);
        write(dir, "minimal", io::writeWorld(testworld::minimal()));
        write(dir, "every-feature", io::writeWorld(everyFeature()));

        std::vector<size_t> starts;
        const std::vector<uint8_t> full = io::writeWorld(testworld::everySection(), &starts);
        write(dir, "every-section", full);
        // Two cuts per section: right after its first int32 (a count or the
        // first field) and halfway through it.
        for (size_t s = 0; s < starts.size(); ++s) {
            const size_t end = s + 1 < starts.size() ? starts[s + 1] : full.size();
            const std::string name = std::string("cut-in-") + sectionNames[s];
            write(dir, name + "-early", cut(full, starts[s] + 4));
            write(dir, name + "-middle", cut(full, starts[s] + (end - starts[s]) / 2));
        }
        if (argc == 3) {
            const std::string dumped = ScratchFolder::instance().dumpedDescription();
            write(argv[2], "dumped-rooms", {dumped.begin(), dumped.end()});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane-fuzz-seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
