#include "world/Tile.h"

#include <cmath>
#include <cstring>

#include "geometry/Line.h"
#include "geometry/Matrix.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"

namespace {
// Bytes of one corner record: x, y, z, u, v as float64.
constexpr int64_t cornerBytes = 40;
// Below this a normal component counts as zero when turning a tile flat.
constexpr float axisTolerance = 0.0001f;
// The quarter and half turns of the planar mapping, as the engine writes them.
constexpr float quarterTurn = 1.5708f;
constexpr float halfTurn = 3.1416f;
// Widening of the z range of the segment test, at both ends.
constexpr float zTolerance = 0.0001f;

// atan of a single-precision quotient, brought to the quarter turn on the
// other side of zero.
float flatteningAngle(float numerator, float denominator)
{
    const float a = float(std::atan(double(numerator / denominator)));
    return a > 0.0f ? a - quarterTurn : a + quarterTurn;
}

bool within(float value, float a, float b, float tolerance)
{
    const float low = a < b ? a : b;
    const float high = a < b ? b : a;
    return value >= low - tolerance && value <= high + tolerance;
}
}  // namespace

Tile::Tile() { allocateBuffers(); }

Tile::Tile(const char* label, const Vec& c0, const Vec& c1, const Vec& c2, const Vec& c3, int32_t tileType)
{
    allocateBuffers();
    type = tileType;
    std::strncpy(name, label ? label : "", sizeof name - 1);
    name[sizeof name - 1] = '\0';
    zoneId = 0;
    targetZoneId = 0;

    const Vec* corners[Corners + 1] = {&c0, &c1, &c2, &c3, &c0};
    const float texCoords[Corners + 1][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i <= Corners; ++i) {
        viewVertices[size_t(i)].assign(*corners[i]);
        viewVertices[size_t(i)].setTexCoord(texCoords[i][0], texCoords[i][1]);
    }
    // Corners 0, 3, 1: these tiles face the other way round from loaded ones.
    fromPoints(viewVertices[0], viewVertices[3], viewVertices[1]);
}

Tile::~Tile() = default;

// The buffers are members sized for the worst case; this puts every field
// back to its default so both constructors start from the same tile.
void Tile::allocateBuffers()
{
    clear();
    surfaceId = -1;
    type = 0;
    material = 0;
    std::strcpy(name, "NewUnknown");
    zoneId = 0;
    targetZoneId = 0;
    scrollDirection = 0;
    animation = 0;
    vertexCount = Corners;
    vertices.fill(Vertex());
    viewVertices.fill(Vertex());
    clipCapacity = MaxClipCorners;
    clipCount = 0;
    clipVertices.fill(Vertex());
    texU.fill(0.0f);
    texV.fill(0.0f);
    triangleCapacity = MaxTriangles;
    triangleCount = 0;
    triangles.fill(Triangle());
    ambientLight = 1.0f;
    directionalLight = 0.0f;
    lightMap = nullptr;
    lit = 0;
    std::memset(lightSamples, 0, sizeof lightSamples);
}

// Six ints, the corner count, the corners; then the closing copy, the plane
// from corners 0, 2, 1 and the view corners. A record of another corner count
// is read through to stay in step with the file and refused.
bool Tile::readFrom(DataInputStream& in)
{
    type = in.readInt();
    material = in.readInt();
    zoneId = in.readInt();
    targetZoneId = in.readInt();
    scrollDirection = in.readInt();
    animation = in.readInt();
    const int32_t count = in.readInt();
    if (count < 0 || !in.canHold(int64_t(count) * cornerBytes)) {
        failAsEndOfFile(in, "tile with " + std::to_string(count) + " corners");
    }
    vertexCount = count;

    Vertex corner;
    for (int32_t i = 0; i < count; ++i) {
        const auto field = [this, i](const char* name) {
            return [this, i, name] {
                return "zones section: tile of zone " + std::to_string(zoneId) + ", corner " + std::to_string(i) +
                       " " + name;
            };
        };
        // One statement per read: the file order is x, y, z, u, v.
        corner.x = readWorldDouble(in, field("x"));
        corner.y = readWorldDouble(in, field("y"));
        corner.z = readWorldDouble(in, field("z"));
        corner.u = readWorldDouble(in, field("u"));
        corner.v = readWorldDouble(in, field("v"));
        if (i < Corners) {
            vertices[size_t(i)].assign(corner);
        }
    }
    if (count != Corners) {
        return false;
    }
    vertices[Corners].assign(vertices[0]);
    fromPoints(vertices[0], vertices[2], vertices[1]);
    resetVertices();
    return true;
}

void Tile::resetVertices()
{
    for (size_t i = 0; i < viewVertices.size(); ++i) {
        viewVertices[i].assign(vertices[i]);
    }
}

void Tile::storeVertices()
{
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].assign(viewVertices[i]);
    }
}

// Positions only (u, v stay); the plane follows the corners.
void Tile::transform(const Matrix& m)
{
    transformCorners(m);
    fromPoints(viewVertices[0], viewVertices[2], viewVertices[1]);
}

void Tile::transformCorners(const Matrix& m)
{
    for (Vertex& corner : viewVertices) {
        corner.transform(m);
    }
}

// Turns a copy of the corners until the tile lies in a plane of constant z,
// then spreads u over its x extent (0..1) and v over its y extent (-1..0).
void Tile::planarMapping()
{
    constexpr size_t count = Corners + 1;
    Vec p[count];
    for (size_t i = 0; i < count; ++i) {
        p[i].assign(viewVertices[i]);
    }
    Vec n(normal);

    const auto apply = [&](const Matrix& m, bool withNormal) {
        for (Vec& point : p) {
            point.transform(m);
        }
        if (withNormal) {
            n.transform(m);
        }
    };

    Matrix toOrigin;
    toOrigin.setTranslation(Vec(-p[0].x, -p[0].y, -p[0].z));
    apply(toOrigin, false);

    Matrix aboutY;
    aboutY.setRotationYRadians(std::fabs(n.x) > axisTolerance ? flatteningAngle(n.z, n.x) : 0.0f);
    apply(aboutY, true);

    Matrix aboutX;
    aboutX.setRotationXRadians(-(std::fabs(n.y) > axisTolerance ? flatteningAngle(n.z, n.y) : 0.0f));
    apply(aboutX, true);

    // Half turns so that corner 1 lies right of corner 0 and corner 2 below it.
    if (p[1].x < 0.0f) {
        Matrix flipY;
        flipY.setRotationYRadians(halfTurn);
        apply(flipY, true);
    }
    if (p[2].y > 0.0f) {
        Matrix flipX;
        flipX.setRotationXRadians(halfTurn);
        apply(flipX, true);
    }

    float xMin = p[0].x;
    float xMax = p[0].x;
    float yMin = p[0].y;
    float yMax = p[0].y;
    for (size_t i = 1; i < Corners; ++i) {
        xMin = p[i].x < xMin ? p[i].x : xMin;
        xMax = p[i].x > xMax ? p[i].x : xMax;
        yMin = p[i].y < yMin ? p[i].y : yMin;
        yMax = p[i].y > yMax ? p[i].y : yMax;
    }
    for (size_t i = 0; i < count; ++i) {
        viewVertices[i].setTexCoord((p[i].x - xMin) / (xMax - xMin), (p[i].y - yMax) / (yMax - yMin));
    }
}

// The segment from -> to against the tile's plane, then a box from view
// corners 0, 1 (x) and 0, 2 (y, z): exact for a rectangle whose edge 0-1 runs
// along x. lastT keeps t for the floor search.
bool Tile::intersectsSegment(const Vec& from, const Vec& to)
{
    Line line;
    line.set(from, to);
    float t = 0.0f;
    if (!intersect(line, t) || t < 0.0f || t > 1.0f) {
        return false;
    }
    const Vec& hit = line.computePoint(t);
    const Vertex& c0 = viewVertices[0];
    const Vertex& c1 = viewVertices[1];
    const Vertex& c2 = viewVertices[2];
    // Only z is widened, so a hit on the far z edge survives rounding.
    return within(hit.x, c0.x, c1.x, 0.0f) && within(hit.y, c0.y, c2.y, 0.0f) &&
           within(hit.z, c0.z, c2.z, zTolerance);
}
