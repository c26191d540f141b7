/*
 * Turns the areas of a painted grid into rooms with footprints, openings between neighbours and a
 * starting camera. The public calls read the picture, refuse it if it is mostly specks, run one
 * Sketch over the grid and then collect warnings from the finished layout. Inside Sketch an area's
 * number is also its room's index, so the grid, the layout, the centres and the edge keys all
 * refer to a room by the same number. Openings need the styles set with the rooms, and the camera
 * needs the centres found there, so the rooms come first.
 */
#include "worldgen/PlanSketch.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

#include "worldgen/PlanGrid.h"
#include "worldgen/PlanReview.h"

namespace io {

namespace {

constexpr int32_t NoArea = PlanGrid::NoArea;
// An opening lower than this above the higher floor is left out: no one
// walks through it.
constexpr double MinOpeningHeight = 32;

// Holds the grid and legend by reference, so both must outlive it. Serves one run: the layout is
// moved out at the end.
class Sketch {
public:
    Sketch(const PlanGrid& grid, const SketchLegend& legend, double cell) : grid(grid), legend(legend), cell(cell) {}

    RoomLayout run()
    {
        addRooms();
        addOpenings();
        placeCamera();
        return std::move(layout);
    }

private:
    // World x and z of a cell's edges: columns run east, rows south.
    double x(int32_t column) const { return column * cell; }
    // Rows count down the picture while z grows up it: with 4 rows and a cell of 64, row 0 has its
    // north edge at 256 and its south edge, z(1), at 192.
    double z(int32_t row) const { return (grid.height - row) * cell; }  // the north edge of the row

    // One pass over the cells for every area at once: plans may hold
    // thousands of small rooms.
    void addRooms()
    {
        const size_t areas = grid.areaColour.size();
        std::vector<std::vector<std::pair<int32_t, int32_t>>> cells(areas);
        for (int32_t r = 0; r < grid.height; ++r) {
            for (int32_t c = 0; c < grid.width; ++c) {
                if (grid.at(c, r) != NoArea) cells[size_t(grid.at(c, r))].emplace_back(c, r);
            }
        }
        // Sized before addFootprints, which writes into the rooms by area number.
        layout.rooms.resize(areas);
        addFootprints();
        for (size_t a = 0; a < areas; ++a) {
            LayoutRoom& room = layout.rooms[a];
            room.style = legend.styleFor(grid.areaColour[a]);
            room.painted = grid.areaColour[a];
            // Cells were gathered in reading order, so the front one is the leftmost of the area's
            // top row. Each area must have at least one cell.
            const auto [firstC, firstR] = cells[a].front();
            room.name = "the " + PlanGrid::colourName(grid.areaColour[a]) + " room at column " + std::to_string(firstC) +
                        ", row " + std::to_string(firstR);
            centres.push_back(centreCell(cells[a]));
            const auto [cc, cr] = centres.back();
            room.centre = {x(cc) + cell / 2, room.style.floorHeight, z(cr) - cell / 2};
        }
    }

    // The cell nearest the middle of the area: inside it even when the area is not convex.
    static std::pair<int32_t, int32_t> centreCell(const std::vector<std::pair<int32_t, int32_t>>& cells)
    {
        double sumC = 0, sumR = 0;
        for (const auto& [c, r] : cells) sumC += c + 0.5, sumR += r + 0.5;
        const double mc = sumC / double(cells.size()), mr = sumR / double(cells.size());
        double best = 1e300;
        std::pair<int32_t, int32_t> centre = cells.front();
        for (const auto& [c, r] : cells) {
            const double d = (c + 0.5 - mc) * (c + 0.5 - mc) + (r + 0.5 - mr) * (r + 0.5 - mr);
            if (d < best) best = d, centre = {c, r};
        }
        return centre;
    }

    // The areas as rectangles: from each free cell in reading order, as far
    // right as its area goes, then as many rows down as the whole run goes.
    void addFootprints()
    {
        std::vector<bool> taken(grid.area.size(), false);
        // The area is compared first, so taken is only indexed for cells of area a. The loops
        // below step one past the last column and row, and rely on grid.at giving no area there.
        const auto free = [&](int32_t a, int32_t c, int32_t r) {
            return grid.at(c, r) == a && !taken[size_t(r) * size_t(grid.width) + size_t(c)];
        };
        for (int32_t r = 0; r < grid.height; ++r) {
            for (int32_t c = 0; c < grid.width; ++c) {
                const int32_t a = grid.at(c, r);
                if (a == NoArea || !free(a, c, r)) continue;
                // The width is fixed before the height grows. An L with three cells above one
                // gives a 3 x 1 rectangle, then a 1 x 1 one, as the second row does not fill the
                // whole run.
                int32_t w = 1, h = 1;
                while (free(a, c + w, r)) ++w;
                const auto rowFree = [&](int32_t row) {
                    for (int32_t k = 0; k < w; ++k) {
                        if (!free(a, c + k, row)) return false;
                    }
                    return true;
                };
                while (rowFree(r + h)) ++h;
                for (int32_t rr = r; rr < r + h; ++rr) {
                    for (int32_t k = 0; k < w; ++k) taken[size_t(rr) * size_t(grid.width) + size_t(c + k)] = true;
                }
                layout.rooms[size_t(a)].footprint.push_back({x(c), z(r + h), x(c + w), z(r)});
            }
        }
    }

    // Every edge between two rooms' cells, keyed by the pair, the wall as seen
    // from the first room (facing, plane), and sorted along it.
    using EdgeKey = std::tuple<size_t, size_t, int, double>;

    std::map<EdgeKey, std::vector<std::pair<double, double>>> sharedEdges() const
    {
        std::map<EdgeKey, std::vector<std::pair<double, double>>> edges;
        for (int32_t r = 0; r < grid.height; ++r) {
            for (int32_t c = 0; c < grid.width; ++c) {
                // Looking only east and south meets each shared edge once, from its west or north
                // cell.
                const int32_t here = grid.at(c, r), east = grid.at(c + 1, r), south = grid.at(c, r + 1);
                if (here == NoArea) continue;
                if (east != NoArea && east != here) {
                    // The facing points back into the lower-numbered room: if that room lies to
                    // the west, its wall is on its east side and faces minus x.
                    const bool first = here < east;
                    const EdgeKey key{size_t(std::min(here, east)), size_t(std::max(here, east)),
                                      int(first ? Facing::MinusX : Facing::PlusX), x(c + 1)};
                    // Stored low end first. Going down the rows z falls, so these pieces arrive in
                    // descending order and must be sorted before they are joined.
                    edges[key].emplace_back(z(r + 1), z(r));
                }
                if (south != NoArea && south != here) {
                    const bool first = here < south;
                    const EdgeKey key{size_t(std::min(here, south)), size_t(std::max(here, south)),
                                      int(first ? Facing::PlusZ : Facing::MinusZ), z(r + 1)};
                    edges[key].emplace_back(x(c), x(c + 1));
                }
            }
        }
        return edges;
    }

    void addOpenings()
    {
        // The longest straight stretch each pair of rooms shares.
        std::map<std::pair<size_t, size_t>, FaceRect> best;
        for (auto& [key, pieces] : sharedEdges()) {
            const auto [a, b, facing, plane] = key;
            std::sort(pieces.begin(), pieces.end());
            for (size_t i = 0; i < pieces.size(); ++i) {
                const double lo = pieces[i].first;
                // Pieces that meet end to end become one stretch: 0..64, 64..128 and 192..256 give
                // 0..128 and 192..256. The exact comparison holds because neighbouring cells
                // compute their common corner by the same expression from a whole cell size.
                double hi = pieces[i].second;
                while (i + 1 < pieces.size() && pieces[i + 1].first == hi) hi = pieces[++i].second;
                const auto known = best.find({a, b});
                // Only a strictly longer stretch replaces the known one, so equal stretches keep
                // the first in key order.
                if (known == best.end() || hi - lo > known->second.a1 - known->second.a0) {
                    best[{a, b}] = {Facing(facing), plane, lo, hi, 0, 0};
                }
            }
        }
        std::vector<bool> doorDone(layout.rooms.size(), false);
        for (const auto& [pair, edge] : best) {
            const RoomStyle& sa = layout.rooms[pair.first].style;
            const RoomStyle& sb = layout.rooms[pair.second].style;
            const double bottom = std::max(sa.floorHeight, sb.floorHeight);
            // With floors at 0 and 72, ceilings at 128 and 96 and a door height of 112, the
            // opening would run from 72 to 96. That is 24 high, so the pair gets none, and neither
            // room's door is used up.
            const double top = std::min({bottom + legend.doorHeight, sa.ceilingHeight, sb.ceilingHeight});
            if (top - bottom < MinOpeningHeight) continue;
            const double width = std::min(edge.a1 - edge.a0, legend.doorWidth);
            const double middle = (edge.a0 + edge.a1) / 2;
            LayoutOpening o;
            o.a = pair.first;
            o.b = pair.second;
            o.rect = {edge.facing, edge.plane, middle - width / 2, middle + width / 2, bottom, top};
            // A door passage closes its first opening with a door.
            for (size_t room : {o.a, o.b}) {
                // One opening takes one door. If both rooms want one, the first room's is placed
                // here and the second waits for its next opening in pair order.
                if (layout.rooms[room].style.door && !doorDone[room] && !o.door) {
                    o.door = true;
                    doorDone[room] = true;
                }
            }
            layout.openings.push_back(o);
        }
    }

    void placeCamera()
    {
        const auto [c, r] = centres[0];
        // North (up the plan) first, then east, south, west.
        const int32_t steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        // Matches steps entry by entry, with the sign turned for north and south because a smaller
        // row means a larger z.
        const double views[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        // Starting below zero lets north win even when no direction has a free cell; later
        // directions must be strictly longer.
        int longest = -1;
        size_t pick = 0;
        for (size_t d = 0; d < 4; ++d) {
            int run = 0;
            while (grid.at(c + steps[d][0] * (run + 1), r + steps[d][1] * (run + 1)) == 0) ++run;
            if (run > longest) longest = run, pick = d;
        }
        layout.camera = {0, x(c) + cell / 2, z(r) - cell / 2, views[pick][0], views[pick][1]};
    }

    const PlanGrid& grid;
    const SketchLegend& legend;
    const double cell;
    RoomLayout layout;
    // Filled in area order, so entry 0 belongs to the first room.
    std::vector<std::pair<int32_t, int32_t>> centres;  // per area: its centre cell
};

}  // namespace

PlanSketch::Sketched PlanSketch::sketch(const std::string& pngPath, const SketchLegend& legend, int32_t cell)
{
    const PlanGrid grid = PlanGrid::read(pngPath, MaxCells);
    PlanReview::refuseSpecks(grid, legend, pngPath);
    Sketched sketched{Sketch(grid, legend, cell).run(), {}};
    // Reads the layout stored just above, so it must follow the run.
    sketched.warnings = PlanReview::warnings(grid, legend, sketched.layout, pngPath);
    return sketched;
}

// Does the same work and throws the same errors as sketch, but drops the warnings.
RoomLayout PlanSketch::read(const std::string& pngPath, const SketchLegend& legend, int32_t cell)
{
    return sketch(pngPath, legend, cell).layout;
}

}  // namespace io
