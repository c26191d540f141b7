#include "inspect/WorldPlan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "inspect/WorldCheck.h"
#include "worldfile/FontSheet.h"
#include "worldfile/PaintedColours.h"

namespace io {

namespace planColour {

void zone(size_t index, uint8_t out[3])
{
    // Hues a golden angle apart keep neighbouring zones apart in colour.
    const double hue = std::fmod(double(index) * 0.618033988749895, 1.0) * 6.0;
    const double saturation = 0.5, value = 0.7;
    const int sector = int(hue);
    const double f = hue - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    const double rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t}, {p, q, value}, {t, p, value}, {value, p, q}};
    for (int c = 0; c < 3; ++c) {
        out[c] = uint8_t(rgb[sector % 6][c] * 255.0 + 0.5);
    }
}

}  // namespace planColour

namespace {

constexpr int32_t Margin = 16;
// Projected coordinates are held within this many pixels of the picture, so
// a far-off or huge value in the file cannot overflow a conversion or a loop.
constexpr double Reach = 1 << 16;
constexpr int32_t HatchPeriod = 8;

struct Point {
    double x, y;
};

class Canvas {
public:
    Canvas(int32_t width, int32_t height) : image{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)}
    {
        for (size_t p = 0; p < image.rgb.size(); p += 3) {
            std::copy_n(planColour::Background, 3, image.rgb.begin() + std::ptrdiff_t(p));
        }
    }

    // Drawing is kept to rows top..bottom - 1 (the world above the legend).
    void clipRows(int32_t top, int32_t bottom)
    {
        firstRow = top;
        endRow = bottom;
    }

    void set(int32_t x, int32_t y, const uint8_t colour[3])
    {
        if (x < 0 || y < firstRow || x >= image.width || y >= std::min(endRow, image.height)) {
            return;
        }
        std::copy_n(colour, 3, image.rgb.begin() + std::ptrdiff_t((size_t(y) * size_t(image.width) + size_t(x)) * 3));
    }

    // Even-odd fill at pixel centres; hatched adds stripes of the sky colour.
    void fill(const std::vector<Point>& polygon, const uint8_t colour[3], bool hatched)
    {
        double top = polygon[0].y, bottom = polygon[0].y;
        for (const Point& p : polygon) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int32_t firstRow = std::max(0, int32_t(std::ceil(top - 0.5)));
        const int32_t lastRow = std::min(image.height - 1, int32_t(std::floor(bottom - 0.5)));
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            const double y = row + 0.5;
            std::vector<double> crossings;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Point& a = polygon[i];
                const Point& b = polygon[(i + 1) % polygon.size()];
                if ((a.y <= y) != (b.y <= y)) {
                    crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const int32_t from = std::max(0, int32_t(std::ceil(crossings[i] - 0.5)));
                const int32_t to = std::min(image.width - 1, int32_t(std::floor(crossings[i + 1] - 0.5)));
                for (int32_t x = from; x <= to; ++x) {
                    const bool stripe = hatched && (x + row) % HatchPeriod < 3;
                    set(x, row, stripe ? planColour::SkyHatch : colour);
                }
            }
        }
    }

    void line(Point a, Point b, const uint8_t colour[3])
    {
        const double steps = std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
        for (double s = 0; s <= steps; ++s) {
            const double t = steps == 0 ? 0 : s / steps;
            set(int32_t(std::floor(a.x + (b.x - a.x) * t)), int32_t(std::floor(a.y + (b.y - a.y) * t)), colour);
        }
    }

    void dot(Point centre, int32_t radius, const uint8_t colour[3])
    {
        const int32_t cx = int32_t(std::floor(centre.x)), cy = int32_t(std::floor(centre.y));
        for (int32_t dy = -radius; dy <= radius; ++dy) {
            for (int32_t dx = -radius; dx <= radius; ++dx) {
                if (dx * dx + dy * dy <= radius * radius) {
                    set(cx + dx, cy + dy, colour);
                }
            }
        }
    }

    void cross(Point centre, double arm, const uint8_t colour[3])
    {
        line({centre.x - arm, centre.y - arm}, {centre.x + arm, centre.y + arm}, colour);
        line({centre.x - arm, centre.y + arm}, {centre.x + arm, centre.y - arm}, colour);
    }

    void rectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t colour[3])
    {
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                set(x, y, colour);
            }
        }
    }

    // Text in the overlay's glyph sheet, its top left at (x, y), each texel a
    // square of `scale` pixels, with the sheet's shadow.
    void text(const TextureRecord* font, int32_t x, int32_t y, const std::string& line, const uint8_t colour[3],
              int32_t scale = 1)
    {
        if (!font) {
            return;
        }
        static constexpr uint8_t shadow[3] = {0, 0, 0};
        for (size_t i = 0; i < line.size(); ++i) {
            const int code = static_cast<unsigned char>(line[i]);
            const int glyph = code >= FontSheet::FirstCode && code <= 126 ? code : FontSheet::FallbackCode;
            for (int gy = 0; gy < FontSheet::CellHeight; ++gy) {
                for (int gx = 0; gx < FontSheet::CellWidth; ++gx) {
                    const int tx = FontSheet::cellX(glyph) + gx, ty = FontSheet::cellY(glyph) + gy;
                    if (tx >= font->width || ty >= font->height) {
                        continue;
                    }
                    const uint8_t texel = font->pixels[size_t(ty) * size_t(font->width) + size_t(tx)];
                    if (texel != FontSheet::Ink && texel != FontSheet::Shadow) {
                        continue;
                    }
                    const int32_t px = x + (int32_t(i) * GlyphAdvance + gx) * scale, py = y + gy * scale;
                    rectangle(px, py, px + scale, py + scale, texel == FontSheet::Ink ? colour : shadow);
                }
            }
        }
    }

    // The glyphs are drawn about 6 texels wide in their 9-texel cells: set closer, words read as words.
    static constexpr int32_t GlyphAdvance = 7;
    static int32_t textWidth(const std::string& line, int32_t scale = 1)
    {
        return int32_t(line.size()) * GlyphAdvance * scale;
    }

    PlanImage image;

private:
    int32_t firstRow = 0;
    int32_t endRow = INT32_MAX;
};

// World (x, z) to picture (column, row): z grows up the picture.
class Projection {
public:
    Projection(const WorldDescription& world, const PlanView& view)
    {
        const int32_t maxSize = view.maxSize;
        for (const TileRef& ref : keptTiles(world)) {
            if (view.zone && ref.zone->id != *view.zone) {
                continue;
            }
            for (const CornerRecord& c : ref.tile->corners) {
                include(c.x, c.z);
            }
        }
        if (!view.zone) {
            include(world.camera.position[0], world.camera.position[2]);
            for (const LightZoneRecord& zone : world.lightZones) {
                for (const auto& light : zone.lights) {
                    include(light[0], light[2]);
                }
            }
            for (const ParticleSystemRecord& s : world.systems) {
                include(s.origin[0], s.origin[2]);
            }
        }
        if (!any) {
            minX = minZ = -1;
            maxX = maxZ = 1;
        }
        const double span = std::max({maxX - minX, maxZ - minZ, 1e-9});
        const int32_t inner = std::max(1, maxSize - 2 * Margin);
        scale = inner / span;
        width = std::clamp(int32_t(std::ceil((maxX - minX) * scale)) + 2 * Margin, 1, maxSize);
        height = std::clamp(int32_t(std::ceil((maxZ - minZ) * scale)) + 2 * Margin, 1, maxSize);
    }

    Point operator()(double x, double z) const
    {
        const double column = Margin + (x - minX) * scale;
        const double row = height - Margin - (z - minZ) * scale;
        return {std::clamp(column, -Reach, Reach), std::clamp(row, -Reach, Reach)};
    }

    int32_t width = 1;
    int32_t height = 1;
    double scale = 1;

private:
    void include(double x, double z)
    {
        if (!std::isfinite(x) || !std::isfinite(z)) {
            return;
        }
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        minZ = any ? std::min(minZ, z) : z;
        maxZ = any ? std::max(maxZ, z) : z;
        any = true;
    }

    bool any = false;
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};

bool finiteCorners(const TileRecord& tile)
{
    for (const CornerRecord& c : tile.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.z)) {
            return false;
        }
    }
    return !tile.corners.empty();
}

std::vector<Point> outline(const TileRecord& tile, const Projection& project)
{
    std::vector<Point> points;
    for (const CornerRecord& c : tile.corners) {
        points.push_back(project(c.x, c.z));
    }
    return points;
}

// The outline, widened by `spread` pixels on each side.
void drawEdges(Canvas& canvas, const std::vector<Point>& points, const uint8_t colour[3], int32_t spread)
{
    for (size_t i = 0; i < points.size(); ++i) {
        for (int32_t dy = -spread; dy <= spread; ++dy) {
            for (int32_t dx = -spread; dx <= spread; ++dx) {
                const Point a = points[i], b = points[(i + 1) % points.size()];
                canvas.line({a.x + dx, a.y + dy}, {b.x + dx, b.y + dy}, colour);
            }
        }
    }
}

// A wall or portal that stands up: seen from above it is a line. Ceilings and
// the tops of blocks lie flat and would only cover the floors with outlines.
bool upright(const TileRecord& tile)
{
    if (tile.corners.size() < 3) {
        return true;
    }
    const CornerRecord &a = tile.corners[0], &b = tile.corners[1], &c = tile.corners[2];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return std::fabs(ny) < 0.7 * std::sqrt(nx * nx + ny * ny + nz * nz);
}

constexpr int32_t FloorType = 1;
constexpr int32_t WallType = 2;
constexpr int32_t PortalType = 3;

// The zones the sky shows above: the sky's zone when it is one of the
// world's, else each zone with a portal across its top (not upright) into
// the sky's id, as a room open to the sky is built from rooms and plans. A
// window onto the sky is an upright portal and leaves its room roofed.
std::set<int32_t> openToSky(const WorldDescription& world)
{
    const int32_t sky = world.skyBox.skyZoneId;
    if (hasZone(world, sky)) {
        return {sky};
    }
    std::set<int32_t> open;
    for (const ZoneRecord& zone : world.zones) {
        for (const TileRecord& tile : zone.tiles) {
            if (tile.type == PortalType && tile.targetZoneId == sky && !upright(tile)) {
                open.insert(zone.id);
            }
        }
    }
    return open;
}

// A zone's fill: the colour it was painted in, for a world made from a
// painted plan, else one of the plan's own.
void zoneFill(const PaintedColours::Colours& painted, const ZoneRecord& zone, size_t index, uint8_t out[3])
{
    const auto given = painted.find(zone.id);
    if (given == painted.end()) {
        planColour::zone(index, out);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        out[c] = uint8_t(given->second >> (16 - 8 * c));
    }
}

// The colour a thing of another zone is drawn in when one zone is shown: halfway to the background.
void dimmed(const uint8_t colour[3], bool dim, uint8_t out[3])
{
    for (int c = 0; c < 3; ++c) {
        out[c] = dim ? uint8_t((colour[c] + planColour::Background[c]) / 2) : colour[c];
    }
}

// Where a zone's id is written: the middle of its floors by area, or of its
// corners when it has no floor.
bool labelPlace(const std::vector<TileRef>& tiles, const ZoneRecord& zone, const Projection& project, Point& out)
{
    double area = 0, x = 0, y = 0, cornerX = 0, cornerY = 0;
    size_t corners = 0;
    for (const TileRef& ref : tiles) {
        if (ref.zone != &zone || !finiteCorners(*ref.tile)) {
            continue;
        }
        const std::vector<Point> points = outline(*ref.tile, project);
        double a = 0, cx = 0, cy = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            const Point& q = points[(i + 1) % points.size()];
            const double w = p.x * q.y - q.x * p.y;  // the shoelace formula's terms give area and centroid
            a += w;
            cx += (p.x + q.x) * w;
            cy += (p.y + q.y) * w;
            cornerX += p.x;
            cornerY += p.y;
            ++corners;
        }
        if (ref.tile->type == FloorType && std::fabs(a) > 1e-9) {
            area += a;
            x += cx;
            y += cy;
        }
    }
    if (std::fabs(area) > 1e-9) {
        out = {x / (3 * area), y / (3 * area)};
        return true;
    }
    if (corners == 0) {
        return false;
    }
    out = {cornerX / double(corners), cornerY / double(corners)};
    return true;
}

// A length of 1, 2 or 5 times a power of ten that spans about a fifth of the
// drawing. The power is found by multiplying, not by log10 and pow, whose
// last bits differ between C libraries: the plan is the same on every system.
double scaleBarUnits(double pixelsPerUnit, int32_t width)
{
    const double wanted = std::max(1.0, width / 5.0 / pixelsPerUnit);
    double power = 1;
    while (power * 10 <= wanted) {
        power *= 10;
    }
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= wanted) {
            return step * power;
        }
    }
    return 10 * power;
}

std::string units(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g units", value);
    return text;
}

constexpr int32_t LegendRow = 20;
constexpr int32_t LegendMinWidth = 560;

struct LegendEntry {
    const char* label;
    void (*swatch)(Canvas&, int32_t x, int32_t y);  // a 14 x 14 sample at (x, y)
};

const LegendEntry legendEntries[] = {
    {"floor of a zone, its id", [](Canvas& c, int32_t x, int32_t y) {
         uint8_t zone[3];
         planColour::zone(0, zone);
         c.rectangle(x, y, x + 14, y + 14, zone);
     }},
    {"open to the sky", [](Canvas& c, int32_t x, int32_t y) {
         uint8_t zone[3];
         planColour::zone(1, zone);
         c.fill({{double(x), double(y)}, {x + 14.0, double(y)}, {x + 14.0, y + 14.0}, {double(x), y + 14.0}}, zone, true);
     }},
    {"wall", [](Canvas& c, int32_t x, int32_t y) { c.rectangle(x, y + 6, x + 14, y + 8, planColour::Wall); }},
    {"portal", [](Canvas& c, int32_t x, int32_t y) { c.rectangle(x, y + 6, x + 14, y + 8, planColour::Portal); }},
    {"light", [](Canvas& c, int32_t x, int32_t y) { c.dot({x + 7.0, y + 7.0}, 3, planColour::Light); }},
    {"particle system", [](Canvas& c, int32_t x, int32_t y) { c.cross({x + 7.0, y + 7.0}, 5, planColour::System); }},
    {"camera and its view", [](Canvas& c, int32_t x, int32_t y) {
         c.line({x + 4.0, y + 7.0}, {x + 14.0, y + 1.0}, planColour::Direction);
         c.dot({x + 4.0, y + 7.0}, 3, planColour::Camera);
     }},
};

// The legend's entries in rows across the picture's width, then the scale bar;
// drawn when canvas is given, measured (in rows) either way.
int32_t legend(Canvas* canvas, const TextureRecord* font, int32_t width, int32_t top, double pixelsPerUnit)
{
    int32_t x = Margin, row = 0;
    for (const LegendEntry& entry : legendEntries) {
        const int32_t entryWidth = 14 + 6 + Canvas::textWidth(entry.label) + 18;
        if (x + entryWidth > width && x > Margin) {
            x = Margin;
            ++row;
        }
        if (canvas) {
            const int32_t y = top + 8 + row * LegendRow;
            entry.swatch(*canvas, x, y);
            canvas->text(font, x + 20, y + 1, entry.label, planColour::Text);
        }
        x += entryWidth;
    }
    ++row;
    if (canvas) {
        const double length = scaleBarUnits(pixelsPerUnit, width);
        const int32_t y = top + 8 + row * LegendRow;
        const int32_t bar = int32_t(std::lround(length * pixelsPerUnit));
        canvas->rectangle(Margin, y + 6, Margin + bar, y + 8, planColour::Text);
        canvas->rectangle(Margin, y + 2, Margin + 2, y + 12, planColour::Text);
        canvas->rectangle(Margin + bar - 2, y + 2, Margin + bar, y + 12, planColour::Text);
        canvas->text(font, Margin + bar + 10, y + 1, units(length), planColour::Text);
    }
    return 8 + (row + 1) * LegendRow + 4;
}

std::unique_ptr<TextureRecord> glyphs()
{
    try {
        return std::make_unique<TextureRecord>(FontSheet::build());
    } catch (const std::exception&) {
        return nullptr;  // no font on this machine: a plan without its words
    }
}

}  // namespace

bool hasZone(const WorldDescription& world, int32_t id)
{
    for (const ZoneRecord& zone : world.zones) {
        if (zone.id == id) {
            return true;
        }
    }
    return false;
}

PlanImage drawPlan(const WorldDescription& world, const PlanView& view)
{
    const Projection project(world, view);
    const int32_t width = std::max(project.width, LegendMinWidth);
    const int32_t legendHeight = legend(nullptr, nullptr, width, 0, project.scale);
    Canvas canvas(width, project.height + legendHeight);
    canvas.clipRows(0, project.height);
    const auto other = [&](int32_t zoneId) { return view.zone && zoneId != *view.zone; };
    const std::vector<TileRef> tiles = keptTiles(world);
    const PaintedColours::Colours painted = PaintedColours::decode(world.trailingBytes);
    const std::set<int32_t> skyAbove = openToSky(world);
    for (const TileRef& ref : tiles) {
        if (ref.tile->type != FloorType || !finiteCorners(*ref.tile)) {
            continue;
        }
        uint8_t colour[3];
        zoneFill(painted, *ref.zone, size_t(ref.zone - world.zones.data()), colour);
        dimmed(colour, other(ref.zone->id), colour);
        canvas.fill(outline(*ref.tile, project), colour, skyAbove.count(ref.zone->id) != 0);
    }
    // Portals after walls, and thicker: an opening stays visible where it cuts a wall's line.
    for (int32_t type : {WallType, PortalType}) {
        for (const TileRef& ref : tiles) {
            if (ref.tile->type != type || !finiteCorners(*ref.tile) || !upright(*ref.tile)) {
                continue;
            }
            uint8_t colour[3];
            dimmed(type == WallType ? planColour::Wall : planColour::Portal, other(ref.zone->id), colour);
            drawEdges(canvas, outline(*ref.tile, project), colour, type == PortalType ? 1 : 0);
        }
    }
    // Ids go under the lights, systems and the camera, which mark exact points.
    const std::unique_ptr<TextureRecord> font = glyphs();
    for (const ZoneRecord& zone : world.zones) {
        Point at;
        if (labelPlace(tiles, zone, project, at)) {
            // Twice the legend's size, on a dark plate, to read over any floor colour.
            const std::string id = std::to_string(zone.id);
            const int32_t x = int32_t(std::lround(at.x)) - Canvas::textWidth(id, 2) / 2;
            const int32_t y = int32_t(std::lround(at.y)) - FontSheet::CellHeight;
            canvas.rectangle(x - 3, y - 1, x + Canvas::textWidth(id, 2) + 3, y + 2 * FontSheet::CellHeight - 3,
                             planColour::Background);
            canvas.text(font.get(), x, y - 4, id, planColour::Text, 2);
        }
    }
    for (const LightZoneRecord& zone : world.lightZones) {
        for (const auto& light : zone.lights) {
            canvas.dot(project(light[0], light[2]), 3, planColour::Light);
        }
    }
    for (const ParticleSystemRecord& s : world.systems) {
        canvas.cross(project(s.origin[0], s.origin[2]), 5, planColour::System);
    }
    const CameraRecord& camera = world.camera;
    const Point eye = project(camera.position[0], camera.position[2]);
    const double dx = camera.direction[0], dz = camera.direction[2];
    const double length = std::sqrt(dx * dx + dz * dz);
    if (std::isfinite(length) && length > 0) {
        canvas.line(eye, {eye.x + dx / length * 30, eye.y - dz / length * 30}, planColour::Direction);
    }
    canvas.dot(eye, 5, planColour::Camera);
    canvas.clipRows(project.height, canvas.image.height);
    canvas.rectangle(0, project.height, width, canvas.image.height, planColour::LegendBackground);
    legend(&canvas, font.get(), width, project.height, project.scale);
    return std::move(canvas.image);
}

}  // namespace io
