#pragma once

#include "geometry/Vec.h"

// A corner of a tile: a position with its texture coordinates.
class Vertex : public Vec {
public:
    float u = 0.0f;
    float v = 0.0f;

    Vertex() = default;
    Vertex(const Vertex&) = default;
    Vertex& operator=(const Vertex&) = default;
    ~Vertex() override = default;

    using Vec::assign;
    void assign(const Vertex& src);
    void setTexCoord(float u, float v);
};
