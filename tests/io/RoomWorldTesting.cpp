/*
 * Supplies both ends of a test on worlds built from rooms: painted plans to feed in, and measures
 * of the world that comes out. A plan goes from letters through one shared colour table to PNG
 * pixels or palette indices. The result is judged by its portal tiles, by the world check's errors
 * and by rendering one frame in the engine.
 */
#include "RoomWorldTesting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/Canvas3D.h"
#include "inspect/WorldCheck.h"
#include "picture/Png.h"
#include "platform/Clock.h"
#include "support/TestWorlds.h"
#include "worldfile/WorldWriter.h"

namespace iotest {

namespace {

// The map's order is part of its use: writePlan numbers palette entries in it, so '.' is 0, 'B' 1,
// 'D' 2, 'G' 3, 'P' 4, 'R' 5 and 'Y' 6. Adding a letter can shift the others.
const std::map<char, std::array<uint8_t, 3>>& paint()
{
    static const std::map<char, std::array<uint8_t, 3>> colours = {
        {'.', {255, 255, 255}}, {'R', {200, 60, 60}},  {'G', {60, 160, 60}}, {'Y', {220, 200, 60}},
        {'P', {150, 90, 200}},  {'B', {0, 0, 255}},    {'D', {240, 140, 20}}};
    return colours;
}

}  // namespace

// Needs at least one row, and rows as long as the first, which sets the width. A letter missing
// from paint() makes at() throw std::out_of_range.
void writePlan(const std::string& path, const std::vector<std::string>& rows, bool indexed)
{
    const int32_t height = int32_t(rows.size()), width = int32_t(rows.front().size());
    std::vector<uint8_t> rgb, indices;
    std::array<uint8_t, 768> palette{};
    std::string letters;
    for (const auto& [letter, colour] : paint()) {
        // letters.size() is read before the letter is appended, so it is this letter's entry
        // number: 'D' is entry 2 and fills bytes 6 to 8. The later find() returns the same number.
        std::copy(colour.begin(), colour.end(), palette.begin() + std::ptrdiff_t(letters.size() * 3));
        letters += letter;
    }
    for (const std::string& row : rows) {
        for (char c : row) {
            const auto& colour = paint().at(c);
            rgb.insert(rgb.end(), colour.begin(), colour.end());
            indices.push_back(uint8_t(letters.find(c)));
        }
    }
    if (indexed) {
        // -1 lies outside the indices 0..255, so no letter is the transparent key.
        io::writeIndexedPng(path, width, height, palette, indices, -1);
    } else {
        io::writeRgbPng(path, width, height, rgb);
    }
}

std::set<std::pair<int32_t, int32_t>> portalPairs(const io::WorldDescription& world)
{
    // The ids are gathered first because a portal may lead to a zone later in the list. Portals to
    // an id without a zone record are left out, and several portals between the same two zones
    // count as one pair.
    std::set<int32_t> ids;
    for (const io::ZoneRecord& z : world.zones) ids.insert(z.id);
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (const io::ZoneRecord& z : world.zones) {
        for (const io::TileRecord& t : z.tiles) {
            if (t.type == 3 && ids.count(t.targetZoneId)) pairs.emplace(z.id, t.targetZoneId);
        }
    }
    return pairs;
}

bool opensToSky(const io::WorldDescription& world)
{
    for (const io::ZoneRecord& z : world.zones) {
        for (const io::TileRecord& t : z.tiles) {
            if (t.type == 3 && t.targetZoneId == world.skyBox.skyZoneId) return true;
        }
    }
    return false;
}

std::vector<std::string> errorFindings(const io::WorldDescription& world)
{
    // Returned as text so that comparing with an empty list prints the messages on failure.
    std::vector<std::string> errors;
    for (const io::Finding& finding : io::checkWorld(world)) {
        if (finding.severity == io::Severity::Error) errors.push_back(finding.text());
    }
    return errors;
}

void expectRefusal(const std::function<void()>& read, const std::string& start, const std::string& what)
{
    try {
        read();
        ADD_FAILURE() << "no error; expected " << start << " ... " << what;
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // rfind with position 0 can match only at the beginning, which makes this a prefix test.
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_NE(message.find(what), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

size_t unpaintedPixels(const io::WorldDescription& world, const std::string& folder)
{
    platform::ScopedVirtualClock clock;
    testworld::EngineSession session;
    const std::string path = folder + "/frame.dat";
    io::writeWorldFile(world, path);
    Canvas3D& canvas = session.canvas();
    if (!canvas.loadWorld(path.c_str()) || !canvas.setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight)) {
        // A world that fails to load counts as wholly unpainted, so a test expecting 0 fails.
        return size_t(Canvas3D::FrameWidth) * Canvas3D::FrameHeight;
    }
    // Blue, green, red (1, 2, 3): no generated texture has it, lit or not.
    const uint8_t sentinel[3] = {1, 2, 3};
    // The fill has to come after loading and sizing and before renderFrame, so that whatever still
    // holds the sentinel was not drawn on. Rows are stepped by stride(), which need not equal
    // width * 3.
    for (int32_t row = 0; row < canvas.height; ++row) {
        uint8_t* line = canvas.pixels + size_t(row) * size_t(canvas.stride());
        for (int32_t column = 0; column < canvas.width; ++column) std::memcpy(line + column * 3, sentinel, 3);
    }
    clock->advance(10);
    canvas.renderFrame();
    size_t unpainted = 0;
    for (int32_t row = 0; row < canvas.height; ++row) {
        const uint8_t* line = canvas.framePixels() + size_t(row) * size_t(canvas.stride());
        for (int32_t column = 0; column < canvas.width; ++column) {
            // Adds 1 only if all three bytes still match; one changed channel makes the pixel
            // painted.
            unpainted += std::memcmp(line + column * 3, sentinel, 3) == 0;
        }
    }
    return unpainted;
}

}  // namespace iotest
