/*
 * Projects a world's tiles, lights, particle systems and camera onto the x, z plane and paints
 * them into an RGB buffer. The projection comes first: it scans the positions to fix scale and
 * picture size, from which the canvas is allocated, and later turns each position into pixels.
 * There is no depth or blending, so painting order decides what shows: floors, walls, portals,
 * lights, systems, then the camera.
 */
#include "io/WorldPlan.h"

#include <algorithm>
#include <cmath>

#include "io/WorldCheck.h"

namespace io {

namespace planColour {

// Converts hue to RGB by sector. Index 1 gives hue 3.708, so sector 3 and f 0.708: red 89, green
// 115, and blue strongest.
void zone(size_t index, uint8_t out[3])
{
    // Hues a golden angle apart keep neighbouring zones apart in colour.
    const double hue = std::fmod(double(index) * 0.618033988749895, 1.0) * 6.0;
    // Every channel ends between 0.35 and 0.7 of full, which keeps fills darker than the wall
    // lines.
    const double saturation = 0.5, value = 0.7;
    const int sector = int(hue);
    const double f = hue - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    const double rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t}, {p, q, value}, {t, p, value}, {value, p, q}};
    for (int c = 0; c < 3; ++c) {
        // The cast truncates, so adding 0.5 rounds to nearest.
        out[c] = uint8_t(rgb[sector % 6][c] * 255.0 + 0.5);
    }
}

}  // namespace planColour

namespace {

// Pixels left free on each side, so that a camera dot or system cross at the world's edge is not
// cut off.
constexpr int32_t Margin = 16;
// Projected coordinates are held within this many pixels of the picture, so
// a far-off or huge value in the file cannot overflow a conversion or a loop.
constexpr double Reach = 1 << 16;
constexpr int32_t HatchPeriod = 8;

// A position in picture pixels, y downwards; pixel i spans i to i + 1 with its centre at i + 0.5.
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

    void set(int32_t x, int32_t y, const uint8_t colour[3])
    {
        // Shapes may run past the picture; their outside pixels are dropped here, not moved to the
        // border.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            return;
        }
        std::copy_n(colour, 3, image.rgb.begin() + std::ptrdiff_t((size_t(y) * size_t(image.width) + size_t(x)) * 3));
    }

    // Even-odd fill at pixel centres; hatched adds stripes of the sky colour.
    void fill(const std::vector<Point>& polygon, const uint8_t colour[3], bool hatched)
    {
        // Needs at least one point; drawPlan ensures it through finiteCorners.
        double top = polygon[0].y, bottom = polygon[0].y;
        for (const Point& p : polygon) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // Only rows whose centre lies within the polygon's height: top 2.2 and bottom 5.7 give
        // rows 2 to 5, centres 2.5 to 5.5.
        const int32_t firstRow = std::max(0, int32_t(std::ceil(top - 0.5)));
        const int32_t lastRow = std::min(image.height - 1, int32_t(std::floor(bottom - 0.5)));
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            const double y = row + 0.5;
            std::vector<double> crossings;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Point& a = polygon[i];
                const Point& b = polygon[(i + 1) % polygon.size()];
                // The half-open test counts a corner lying exactly on y consistently, so crossings
                // come in pairs. Horizontal edges never pass it, so the division below cannot be
                // by zero.
                if ((a.y <= y) != (b.y <= y)) {
                    crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const int32_t from = std::max(0, int32_t(std::ceil(crossings[i] - 0.5)));
                const int32_t to = std::min(image.width - 1, int32_t(std::floor(crossings[i + 1] - 0.5)));
                for (int32_t x = from; x <= to; ++x) {
                    // x + row is constant along a diagonal, and counting from the picture's corner
                    // lets stripes run on unbroken across adjoining tiles.
                    const bool stripe = hatched && (x + row) % HatchPeriod < 3;
                    set(x, row, stripe ? planColour::SkyHatch : colour);
                }
            }
        }
    }

    void line(Point a, Point b, const uint8_t colour[3])
    {
        // One step per pixel of the longer axis leaves no gaps: (0, 0) to (10, 4) takes 10 steps,
        // 11 points. Equal ends give 0 steps and a single pixel.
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

    PlanImage image;
};

// World (x, z) to picture (column, row): z grows up the picture.
class Projection {
public:
    // maxSize must be at least 1, as std::clamp needs ordered bounds. For an extent of 1472 by
    // 1312 and maxSize 1024, inner is 992, scale about 0.674, and the picture 1024 by 917.
    Projection(const WorldDescription& world, int32_t maxSize)
    {
        for (const TileRef& ref : keptTiles(world)) {
            for (const CornerRecord& c : ref.tile->corners) {
                include(c.x, c.z);
            }
        }
        include(world.camera.position[0], world.camera.position[2]);
        for (const LightZoneRecord& zone : world.lightZones) {
            for (const auto& light : zone.lights) {
                include(light[0], light[2]);
            }
        }
        for (const ParticleSystemRecord& s : world.systems) {
            include(s.origin[0], s.origin[2]);
        }
        if (!any) {
            minX = minZ = -1;
            maxX = maxZ = 1;
        }
        // The tiny minimum avoids dividing by zero when all positions coincide.
        const double span = std::max({maxX - minX, maxZ - minZ, 1e-9});
        const int32_t inner = std::max(1, maxSize - 2 * Margin);
        scale = inner / span;
        // Rounding up could add a pixel to the longer side; the clamp holds it to maxSize.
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
        // The first finite position replaces the initial zeros, which would otherwise pull the
        // world's origin into the picture.
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        minZ = any ? std::min(minZ, z) : z;
        maxZ = any ? std::max(maxZ, z) : z;
        any = true;
    }

    bool any = false;
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
};

// Height is not tested, since the plan ignores y.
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

// The modulo closes the outline. A vertical wall projects to a flat one, so its edges fall on a
// single line.
void drawEdges(Canvas& canvas, const std::vector<Point>& points, const uint8_t colour[3])
{
    for (size_t i = 0; i < points.size(); ++i) {
        canvas.line(points[i], points[(i + 1) % points.size()], colour);
    }
}

// Tiles of other types are not drawn, yet their corners still count towards the picture's extent.
constexpr int32_t FloorType = 1;
constexpr int32_t WallType = 2;
constexpr int32_t PortalType = 3;

}  // namespace

PlanImage drawPlan(const WorldDescription& world, int32_t maxSize)
{
    const Projection project(world, maxSize);
    Canvas canvas(project.width, project.height);
    const std::vector<TileRef> tiles = keptTiles(world);
    for (const TileRef& ref : tiles) {
        if (ref.tile->type != FloorType || !finiteCorners(*ref.tile)) {
            continue;
        }
        uint8_t colour[3];
        // The colour follows the zone's position in the list, not its id, so ref.zone must point
        // into world.zones.
        planColour::zone(size_t(ref.zone - world.zones.data()), colour);
        canvas.fill(outline(*ref.tile, project), colour, ref.zone->id == world.skyBox.skyZoneId);
    }
    // Portals after walls: an opening stays visible where it cuts a wall's line.
    for (int32_t type : {WallType, PortalType}) {
        for (const TileRef& ref : tiles) {
            if (ref.tile->type == type && finiteCorners(*ref.tile)) {
                drawEdges(canvas, outline(*ref.tile, project), type == WallType ? planColour::Wall : planColour::Portal);
            }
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
    // Length in the plan only, so the line is 30 pixels however steeply the camera looks; looking
    // straight up or down gives 0 and no line.
    const double length = std::sqrt(dx * dx + dz * dz);
    if (std::isfinite(length) && length > 0) {
        canvas.line(eye, {eye.x + dx / length * 30, eye.y - dz / length * 30}, planColour::Direction);
    }
    // Drawn after the line to cover its start.
    canvas.dot(eye, 5, planColour::Camera);
    // A member of a local is not moved implicitly; without std::move the pixels would be copied.
    return std::move(canvas.image);
}

}  // namespace io
