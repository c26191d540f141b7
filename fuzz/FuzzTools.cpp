#include "FuzzTools.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "MemoryFile.h"
#include "ScratchFolder.h"

#include "effects/Random.h"
#include "engine/Canvas3D.h"
#include "inspect/WorldCheck.h"
#include "picture/Png.h"
#include "platform/Clock.h"
#include "worldfile/WorldWriter.h"
#include "worldgen/PlanSketch.h"
#include "worldgen/RoomLayoutBuilder.h"
#include "worldgen/RoomsDescription.h"
#include "worldgen/SketchLegend.h"
#include "worldjson/WorldJson.h"

namespace {

[[noreturn]] void brokenPromise(const char* tool, const std::string& what)
{
    std::fprintf(stderr, "fuzz: %s made a world it should not have: %s\n", tool, what.c_str());
    std::abort();
}

bool engineLoads(const std::vector<uint8_t>& bytes)
{
    MemoryFile world(bytes.data(), bytes.size());
    if (world.name().empty()) {
        return true;  // no temporary file: nothing to learn
    }
    platform::ScopedVirtualClock clock;
    Random::instance()->reset();
    Canvas3D* canvas = Canvas3D::instance();
    const bool loaded = canvas->loadWorld(world.name().c_str());
    delete canvas;
    return loaded;
}

// What `tool` would write, and what becomes of it. A world past the engine's
// limits is refused before it is written. A world check finds no error in
// must load; one made from rooms or a plan must have no error at all.
void expectHonest(const char* tool, const io::WorldDescription& world, bool made)
{
    if (!io::checkLimits(world).empty()) {
        return;
    }
    for (const io::Finding& finding : io::checkWorld(world)) {
        if (finding.severity != io::Severity::Error) {
            continue;
        }
        if (made) {
            brokenPromise(tool, "check: " + finding.text());
        }
        return;  // a hand-written description may describe what the engine refuses
    }
    if (!engineLoads(io::writeWorld(world))) {
        brokenPromise(tool, "the engine refuses a world check passes");
    }
}

// The refusals the commands turn into their one line; anything else escapes
// to the fuzzer as a finding.
template <typename Make>
void refusedOrHonest(const char* tool, bool made, Make make)
{
    io::WorldDescription world;
    try {
        world = make();
    } catch (const std::runtime_error&) {
        return;
    }
    expectHonest(tool, world, made);
}

// A painted plan: rock, the courtyard's blue, transparent (rock too), the
// door green and room colours of the legend example, and two others.
constexpr std::array<uint32_t, 8> paints = {0xffffffff, 0x0000ffff, 0x00000000, 0x3ca03cff,
                                            0xdcc83cff, 0x965ac8ff, 0xc08040ff, 0x808080ff};
// Cell sizes from the smallest --cell takes to the largest. Plans of more
// cells teach the fuzzer nothing new and bake slowly under the sanitizers.
constexpr std::array<int32_t, 8> cells = {64, 8, 17, 100, 128, 333, 512, 1024};
constexpr size_t MaxPlanSide = 8;

std::string paintPlan(const std::vector<uint8_t>& cellPaints, size_t width, size_t height, const char* name)
{
    ScratchFolder& folder = ScratchFolder::instance();
    std::vector<uint8_t> rgba(width * height * 4);
    for (size_t i = 0; i < width * height; ++i) {
        const uint32_t paint = paints[cellPaints[i] % paints.size()];
        for (size_t channel = 0; channel < 4; ++channel) {
            rgba[i * 4 + channel] = uint8_t(paint >> (24 - 8 * channel));
        }
    }
    // A new file (an empty one, then the picture): the PNG writer will not
    // replace a file the process has read.
    const std::string path = folder.write(name, nullptr, 0);
    io::writeRgbaPng(path, int32_t(width), int32_t(height), rgba);
    return path;
}

// Every paint, and each beside every other, on a 6 x 4 plan.
std::string fixedPlan()
{
    static const std::string path = [] {
        const std::vector<uint8_t> rows = {6, 6, 3, 4, 4, 1,  //
                                           6, 6, 0, 4, 4, 1,  //
                                           3, 7, 7, 3, 5, 1,  //
                                           2, 7, 7, 0, 5, 5};
        return paintPlan(rows, 6, 4, "legend-plan.png");
    }();
    return path;
}

void sketch(const std::string& plan, const uint8_t* legend, size_t legendSize, int32_t cell)
{
    refusedOrHonest("sketch", true, [&] {
        io::SketchLegend colours;
        if (legendSize) {
            colours = io::SketchLegend::read(ScratchFolder::instance().write("legend.json", legend, legendSize));
        }
        return io::RoomLayoutBuilder::build(io::PlanSketch::read(plan, colours, cell));
    });
}

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

int fuzzDescription(const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder::instance().write("fuzzed.json", data, size);
    refusedOrHonest("build", false, [&] { return io::buildWorld(path); });
    return 0;
}

int fuzzRooms(const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder::instance().write("fuzzed-rooms.json", data, size);
    refusedOrHonest("rooms", true, [&] { return io::RoomLayoutBuilder::build(io::RoomsDescription::read(path)); });
    return 0;
}

int fuzzLegend(const uint8_t* data, size_t size)
{
    sketch(fixedPlan(), data, size, io::PlanSketch::DefaultCell);
    return 0;
}

int fuzzSketch(const uint8_t* data, size_t size)
{
    if (size >= sizeof pngSignature && std::memcmp(data, pngSignature, sizeof pngSignature) == 0) {
        sketch(ScratchFolder::instance().write("plan.png", data, size), nullptr, 0, io::PlanSketch::DefaultCell);
        return 0;
    }
    if (size < 3) {
        return 0;
    }
    const int32_t cell = cells[data[0] % cells.size()];
    const size_t width = data[1] % MaxPlanSide + 1, height = data[2] % MaxPlanSide + 1;
    const size_t painted = std::min(size - 3, width * height);
    std::vector<uint8_t> cellPaints(width * height, 0);
    std::copy(data + 3, data + 3 + painted, cellPaints.begin());
    sketch(paintPlan(cellPaints, width, height, "plan.png"), data + 3 + painted, size - 3 - painted, cell);
    return 0;
}

int fuzzPicture(const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder::instance().write("picture.png", data, size);
    for (const io::PngRead mode : {io::PngRead::KeepIndexed, io::PngRead::Rgba, io::PngRead::Rgb}) {
        try {
            const io::PngPicture picture = io::readPng(path, mode);
            const size_t channels = picture.indexed ? 1 : mode == io::PngRead::Rgb ? 3 : 4;
            if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * channels) {
                std::fprintf(stderr, "fuzz: a %d x %d picture came with %zu bytes of pixels\n", picture.width,
                             picture.height, picture.pixels.size());
                std::abort();
            }
        } catch (const std::runtime_error&) {
            // refused with its line: what a damaged picture should get
        }
    }
    return 0;
}
