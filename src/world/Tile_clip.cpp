#include "world/Tile.h"

#include <cmath>

#include "geometry/Line.h"
#include "geometry/Matrix.h"
#include "world/MaterialManager.h"
#include "world/Texture.h"

namespace {
// The polygon being built by one clip step. It lives on the caller's stack and
// holds at most the clip buffer's corners: a convex quad cut by six planes
// stays within that bound, and any point beyond it is dropped rather than
// written past the buffer.
struct ClipPolygon {
    Vec points[Tile::MaxClipCorners];
    int count = 0;

    void append(const Vec& p)
    {
        if (count < Tile::MaxClipCorners) {
            points[count++].assign(p);
        }
    }
};
}  // namespace

void Tile::beginClip()
{
    for (size_t i = 0; i <= size_t(Corners); ++i) {
        clipVertices[i].assign(viewVertices[i]);
    }
    clipCount = Corners;
}

// One Sutherland-Hodgman step keeping the back side of the plane. Corners in
// front or within the side test's tolerance are not kept as corners; a corner
// exactly on the plane comes out twice, as t = 1 of the edge before it and
// t = 0 of the edge after it. Only x, y, z of the clip corners are kept.
void Tile::clipAgainst(const Plane& plane)
{
    ClipPolygon out;
    Line edge;
    Vec crossing;
    for (int i = 0; i < clipCount; ++i) {
        const Vertex& from = clipVertices[size_t(i)];
        const Vertex& to = clipVertices[size_t(i + 1)];
        if (plane.classify(from) == Plane::Back) {
            out.append(from);
        }
        edge.set(from, to);
        float t = 0.0f;
        if (plane.crossing(edge, t) && t >= 0.0f && t <= 1.0f) {
            edge.pointAt(t, crossing);
            out.append(crossing);
        }
    }
    clipCount = out.count;
    for (int j = 0; j < out.count; ++j) {
        clipVertices[size_t(j)].assign(out.points[j]);
    }
    if (out.count > 0) {
        clipVertices[size_t(out.count)].assign(out.points[0]);
    }
}

// Texel coordinates of the clip corners from the first three view corners:
// the texture lies on the tile at one texel per unit of distance, in the
// directions that the u, v of corners 1 and 2 give; the u, v of corner 0 fix
// which texel lies at corner 0. The closing entry is not written.
void Tile::computeTexCoords() { computeTexCoords(MaterialManager::instance()->textureFor(material)); }

void Tile::computeTexCoords(const Texture* texture)
{
    if (!texture) {
        // Nothing will be drawn; the texels are only kept defined.
        for (int i = 0; i < clipCount; ++i) {
            texU[size_t(i)] = 0.0f;
            texV[size_t(i)] = 0.0f;
        }
        return;
    }
    const float w = float(texture->width);
    const float h = float(texture->height);
    const Vertex& c0 = viewVertices[0];
    const Vertex& c1 = viewVertices[1];
    const Vertex& c2 = viewVertices[2];

    // The file stores v negated: the texel row is -v * height.
    const float baseU = c0.u * w;
    const float baseV = -(c0.v * h);
    const float du1 = c1.u * w - baseU;
    const float dv1 = -(c1.v * h) - baseV;
    const float du2 = c2.u * w - baseU;
    const float dv2 = -(c2.v * h) - baseV;
    const float d1[3] = {c1.x - c0.x, c1.y - c0.y, c1.z - c0.z};
    const float d2[3] = {c2.x - c0.x, c2.y - c0.y, c2.z - c0.z};

    // Per axis, solve position = du * U + dv * V through a cross product:
    // U and V are the change of position per texel column and per texel row.
    float uAxis[3] = {0.0f, 0.0f, 0.0f};
    float vAxis[3] = {0.0f, 0.0f, 0.0f};
    for (int c = 0; c < 3; ++c) {
        const Vec a(d1[c], du1, dv1);
        const Vec b(d2[c], du2, dv2);
        Vec n;
        Vec::cross(a, b, n);
        // No texture direction along this axis: the component stays 0.
        if (n.x != 0.0f) {
            const float inverse = 1.0f / n.x;
            uAxis[c] = -(n.y * inverse);
            vAxis[c] = -(n.z * inverse);
        }
    }
    Vec u(uAxis[0], uAxis[1], uAxis[2]);
    Vec v(vAxis[0], vAxis[1], vAxis[2]);
    Vec n;
    Vec::cross(v, u, n);
    n.normalize();
    u.normalize();
    v.normalize();

    Matrix toTexture;
    toTexture.setColumns(u, v, n);
    Matrix toCorner0;
    toCorner0.setTranslation(Vec(-c0.x, -c0.y, -c0.z));

    Vec q;
    for (int i = 0; i < clipCount; ++i) {
        q.assign(clipVertices[size_t(i)]);
        q.transform(toCorner0);
        q.transform(toTexture);
        // truncf is the integer part toward zero without a float-to-int
        // conversion, which NaN or huge corners would make undefined.
        texU[size_t(i)] = std::trunc((q.x + 0.5f) + baseU);
        texV[size_t(i)] = std::trunc((q.y + 0.5f) + baseV);
    }
}

// A fan around clip corner 0. Fewer than three corners draw nothing. Every
// triangle asks the material for its texture.
void Tile::buildTriangles()
{
    triangleCount = fanSize();
    for (int i = 0; i < triangleCount; ++i) {
        fanTriangle(i, MaterialManager::instance()->textureFor(material), triangles[size_t(i)]);
    }
}

int32_t Tile::fanSize() const
{
    const int count = clipCount - 2;
    return count <= 0 ? 0 : count < MaxTriangles ? count : MaxTriangles;
}

void Tile::fanTriangle(int32_t i, Texture* texture, Triangle& tri) const
{
    tri.set(texture, clipVertices[0], clipVertices[size_t(i + 1)], clipVertices[size_t(i + 2)]);
    tri.surfaceId = surfaceId;
    tri.texU0 = texU[0];
    tri.texV0 = texV[0];
    tri.texU1 = texU[size_t(i + 1)];
    tri.texV1 = texV[size_t(i + 1)];
    tri.texU2 = texU[size_t(i + 2)];
    tri.texV2 = texV[size_t(i + 2)];
}
