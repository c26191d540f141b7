#pragma once

#include <array>
#include <cstdint>

#include "geometry/Plane.h"
#include "geometry/Vertex.h"
#include "world/Triangle.h"

class DataInputStream;
class LightMap;
class Matrix;

// One flat four-cornered polygon: floor, wall or portal. The inherited plane is
// the plane of the current corners; a tile is seen from the side opposite its
// normal. Every buffer is part of the object, sized once for the worst case,
// so nothing is allocated per frame.
class Tile : public Plane {
public:
    static constexpr int Floor = 1;
    static constexpr int Wall = 2;
    static constexpr int Portal = 3;
    static constexpr int32_t DiscardMaterial = 6666;

    static constexpr int Corners = 4;
    // The smallest tile record: six fields and a corner count of 0.
    static constexpr int64_t minRecordBytes = 7 * 4;
    // Each of the six frustum planes can add one corner to a convex polygon.
    static constexpr int MaxClipCorners = Corners + 6;
    static constexpr int MaxTriangles = MaxClipCorners - 2;

    Tile();
    // The sky box's tiles: corners with (u, v) (0,0), (1,0), (1,1), (0,1).
    Tile(const char* name, const Vec& c0, const Vec& c1, const Vec& c2, const Vec& c3, int32_t type);
    ~Tile() override;
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    void allocateBuffers();
    // One tile record. Returns false when the record does not hold exactly
    // four corners: its corners are consumed and the tile must be discarded.
    // A corner count the rest of the file cannot hold throws like a short read.
    bool readFrom(DataInputStream& in);

    void resetVertices();
    void storeVertices();
    void transform(const Matrix& m);
    // The corners alone: the plane is left for the last of several
    // transforms, which puts it through the corners as they end up.
    void transformCorners(const Matrix& m);
    void planarMapping();
    bool intersectsSegment(const Vec& from, const Vec& to);

    // Per-frame clipping, texel mapping and triangulation.
    void beginClip();
    void clipAgainst(const Plane& plane);
    void computeTexCoords();
    // The same from the texture of the material's current frame, already found.
    void computeTexCoords(const Texture* texture);
    void buildTriangles();
    // The fan's size, and its triangle i made from the given texture (the
    // material's current frame), without touching the tile.
    int32_t fanSize() const;
    void fanTriangle(int32_t i, Texture* texture, Triangle& tri) const;

    int32_t zone() const { return zoneId; }
    int32_t targetZone() const { return targetZoneId; }

    int32_t surfaceId = -1;
    int32_t type = 0;
    int32_t material = 0;
    char name[100] = "NewUnknown";
    int32_t zoneId = 0;
    int32_t targetZoneId = 0;
    int32_t scrollDirection = 0;
    int32_t animation = 0;
    // Corner count of the last record read (4 for every kept tile).
    int32_t vertexCount = Corners;
    std::array<Vertex, Corners + 1> vertices;
    std::array<Vertex, Corners + 1> viewVertices;
    int32_t clipCapacity = MaxClipCorners;
    int32_t clipCount = 0;
    std::array<Vertex, MaxClipCorners + 1> clipVertices;
    std::array<float, MaxClipCorners + 1> texU{};
    std::array<float, MaxClipCorners + 1> texV{};
    int32_t triangleCapacity = MaxTriangles;
    int32_t triangleCount = 0;
    std::array<Triangle, MaxTriangles> triangles;
    float ambientLight = 1.0f;
    float directionalLight = 0.0f;
    LightMap* lightMap = nullptr;
    uint8_t lit = 0;
    // Sample (c, r) at index c * 33 + r.
    uint8_t lightSamples[33 * 33] = {};
};
