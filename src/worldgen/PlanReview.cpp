#include "worldgen/PlanReview.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

namespace io {

namespace {

// A colour within this many steps (0..255, in the channel that differs most)
// of a larger neighbour is that colour again, as a compressed picture's
// noise leaves it.
constexpr int NearSteps = 16;
// A colour within this many steps of the line between two neighbours is a
// blend of the two, as a soft brush or anti-aliasing paints along an edge.
constexpr double BlendSteps = 8;
// A colour this close to pure blue was meant as a courtyard.
constexpr int SkySteps = 24;
// Fewer rooms than this are too few to call the plan noise, specks or not.
constexpr size_t RoomsBeforeSpecks = 8;
// Rooms that touch nothing are listed up to this many, then counted.
constexpr size_t LonelyRoomsListed = 10;

int channel(uint32_t colour, int k) { return int(colour >> (16 - 8 * k) & 0xff); }

int steps(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(channel(a, k) - channel(b, k)));
    return most;
}

// Whether x lies within `tolerance` steps of the segment from a to b in
// colour space: a mixture of the two.
bool between(uint32_t x, uint32_t a, uint32_t b, double tolerance)
{
    double along = 0, length = 0;
    for (int k = 0; k < 3; ++k) {
        const double d = channel(b, k) - channel(a, k);
        along += (channel(x, k) - channel(a, k)) * d;
        length += d * d;
    }
    const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
    for (int k = 0; k < 3; ++k) {
        const double mixed = channel(a, k) + t * (channel(b, k) - channel(a, k));
        if (std::abs(channel(x, k) - mixed) > tolerance) return false;
    }
    return true;
}

// Each colour of the plan (rock as white among them): how many cells it
// covers, where it is first painted and which colours it touches.
struct ColourUse {
    size_t cells = 0;
    size_t first = 0;  // cell index
    std::set<uint32_t> neighbours;
};

class Review {
public:
    Review(const PlanGrid& grid, const SketchLegend& legend, const std::string& path)
        : grid(grid), legend(legend), path(path)
    {
        countCells();
    }

    std::string where(size_t cell) const
    {
        return "column " + std::to_string(cell % size_t(grid.width)) + ", row " + std::to_string(cell / size_t(grid.width));
    }

    size_t tinyRooms() const
    {
        size_t tiny = 0;
        for (size_t a = 0; a < areaCells.size(); ++a) {
            tiny += areaCells[a] < PlanReview::TinyCells && !legend.styleFor(grid.areaColour[a]).door;
        }
        return tiny;
    }

    size_t rooms() const { return areaCells.size(); }

    // The colours that look like soft edges or noise, with the first one's
    // explanation in `example`.
    size_t softColours(std::string& example) const
    {
        size_t count = 0;
        for (const auto& [colour, use] : uses) {
            if (colour == SketchLegend::Rock || legend.names(colour)) continue;
            const std::string why = softBecause(colour, use);
            if (why.empty()) continue;
            if (count++ == 0) example = why;
        }
        return count;
    }

    void warnSoftColours()
    {
        std::string example;
        const size_t count = softColours(example);
        if (count == 0) return;
        lines.push_back(path + ": " + std::to_string(count) + (count == 1 ? " colour looks" : " colours look") +
                        " like the soft edge of a brush or a compressed picture's noise, each a room of its own (" +
                        example + "); paint with a hard brush (no anti-aliasing or smoothing) and save the plan as PNG");
    }

    void warnBackground(const RoomLayout& layout)
    {
        std::map<uint32_t, size_t> border;
        size_t total = 0;
        for (int32_t r = 0; r < grid.height; ++r) {
            for (int32_t c = 0; c < grid.width; ++c) {
                if (r != 0 && c != 0 && r != grid.height - 1 && c != grid.width - 1) continue;
                ++border[grid.colour[size_t(r) * size_t(grid.width) + size_t(c)]];
                ++total;
            }
        }
        const auto most = std::max_element(border.begin(), border.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const uint32_t colour = most->first;
        if (colour == SketchLegend::Rock || legend.names(colour) || most->second * 2 <= total) return;
        lines.push_back(path + ": the background is " + PlanGrid::colourName(colour) + " " +
                        PlanGrid::colourValues(colour) + ", not white: it became " + roomAt(layout, uses[colour].first) +
                        ", around the others; paint the background white (255, 255, 255) or leave it transparent");
    }

    void warnNearSky(const RoomLayout& layout)
    {
        for (const auto& [colour, use] : uses) {
            if (colour == SketchLegend::Rock || colour == SketchLegend::Courtyard || legend.names(colour) ||
                steps(colour, SketchLegend::Courtyard) > SkySteps) {
                continue;
            }
            lines.push_back(roomAt(layout, use.first) + " is painted " + PlanGrid::colourValues(colour) +
                            " and so has a roof: did you mean the sky courtyard colour (0, 0, 255)?");
        }
    }

    void warnLonelyRooms(const RoomLayout& layout)
    {
        if (rooms() < 2) return;
        std::vector<bool> touches(rooms(), false);
        for (int32_t r = 0; r < grid.height; ++r) {
            for (int32_t c = 0; c < grid.width; ++c) {
                const int32_t here = grid.at(c, r);
                for (const int32_t next : {grid.at(c + 1, r), grid.at(c, r + 1)}) {
                    if (here == PlanGrid::NoArea || next == PlanGrid::NoArea || next == here) continue;
                    touches[size_t(here)] = touches[size_t(next)] = true;
                }
            }
        }
        size_t lonely = 0;
        for (size_t a = 0; a < rooms(); ++a) {
            if (touches[a] || ++lonely > LonelyRoomsListed) continue;
            lines.push_back(layout.rooms[a].name + " touches no other room: no doorway leads into it, so it is never "
                                                    "seen; paint it against another room to join them");
        }
        if (lonely > LonelyRoomsListed) {
            lines.push_back(path + ": " + std::to_string(lonely - LonelyRoomsListed) + " more rooms touch no other room");
        }
    }

    void warnUnusedLegendColours()
    {
        for (const uint32_t colour : legend.colours()) {
            if (uses.count(colour) != 0) continue;
            std::string line = legend.file + ": colours[\"" + PlanGrid::colourName(colour) + "\"] is painted nowhere in " + path;
            const auto nearest = nearestPainted(colour);
            if (nearest != uses.end() && steps(colour, nearest->first) <= NearSteps) {
                line += "; did you mean " + PlanGrid::colourName(nearest->first) + ", painted at " +
                        where(nearest->second.first) + "?";
            }
            lines.push_back(line);
        }
    }

    std::vector<std::string> lines;

private:
    void countCells()
    {
        areaCells.assign(grid.areaColour.size(), 0);
        for (size_t cell = 0; cell < grid.colour.size(); ++cell) {
            const uint32_t colour = grid.colour[cell];
            ColourUse& use = uses[colour];
            if (use.cells++ == 0) use.first = cell;
            if (grid.area[cell] != PlanGrid::NoArea) ++areaCells[size_t(grid.area[cell])];
            const int32_t c = int32_t(cell % size_t(grid.width)), r = int32_t(cell / size_t(grid.width));
            if (c + 1 < grid.width) touch(colour, grid.colour[cell + 1]);
            if (r + 1 < grid.height) touch(colour, grid.colour[cell + size_t(grid.width)]);
        }
    }

    void touch(uint32_t a, uint32_t b)
    {
        if (a == b) return;
        uses[a].neighbours.insert(b);
        uses[b].neighbours.insert(a);
    }

    // Why this colour looks like noise or a soft edge ("" when it does not):
    // it is a few steps off a larger colour beside it, or a mixture of two
    // colours beside it, the larger of which covers more cells.
    std::string softBecause(uint32_t colour, const ColourUse& use) const
    {
        const std::string at = PlanGrid::colourName(colour) + " at " + where(use.first);
        for (const uint32_t a : use.neighbours) {
            if (uses.at(a).cells > use.cells && steps(colour, a) <= NearSteps) {
                return at + " is " + std::to_string(steps(colour, a)) + " steps off " + PlanGrid::colourName(a) + " beside it";
            }
        }
        for (const uint32_t a : use.neighbours) {
            for (const uint32_t b : use.neighbours) {
                if (a < b && std::max(uses.at(a).cells, uses.at(b).cells) > use.cells && between(colour, a, b, BlendSteps)) {
                    return at + " is a mixture of " + PlanGrid::colourName(a) + " and " + PlanGrid::colourName(b) +
                           " beside it";
                }
            }
        }
        return "";
    }

    std::map<uint32_t, ColourUse>::const_iterator nearestPainted(uint32_t colour) const
    {
        auto best = uses.end();
        for (auto it = uses.begin(); it != uses.end(); ++it) {
            if (it->first == SketchLegend::Rock) continue;
            if (best == uses.end() || steps(colour, it->first) < steps(colour, best->first)) best = it;
        }
        return best;
    }

    std::string roomAt(const RoomLayout& layout, size_t cell) const
    {
        return layout.rooms[size_t(grid.area[cell])].name;
    }

    const PlanGrid& grid;
    const SketchLegend& legend;
    const std::string& path;
    std::map<uint32_t, ColourUse> uses;
    std::vector<size_t> areaCells;
};

}  // namespace

void PlanReview::refuseSpecks(const PlanGrid& grid, const SketchLegend& legend, const std::string& path)
{
    const Review review(grid, legend, path);
    const size_t tiny = review.tinyRooms();
    if (review.rooms() < RoomsBeforeSpecks || tiny * 2 <= review.rooms()) return;
    std::string example;
    const size_t soft = review.softColours(example);
    std::string line = path + ": " + std::to_string(tiny) + " of its " + std::to_string(review.rooms()) +
                       " rooms are specks of fewer than " + std::to_string(TinyCells) +
                       " pixels: this is no plan of rooms but noise, a photograph or a soft brush's edges";
    if (soft > 0) line += " (" + std::to_string(soft) + " colours look like soft edges or noise: " + example + ")";
    throw std::runtime_error(line + "; paint each room as one flat area of one colour, with a hard brush");
}

std::vector<std::string> PlanReview::warnings(const PlanGrid& grid, const SketchLegend& legend, const RoomLayout& layout,
                                              const std::string& path)
{
    Review review(grid, legend, path);
    review.warnSoftColours();
    review.warnBackground(layout);
    review.warnNearSky(layout);
    review.warnLonelyRooms(layout);
    review.warnUnusedLegendColours();
    return review.lines;
}

}  // namespace io
