#pragma once

#include <cstdint>

#include "geometry/Vec.h"

class Texture;

// One triangle of a tile's fan, as the texture mapper reads it.
class Triangle {
public:
    Triangle() = default;
    virtual ~Triangle() = default;

    // Takes the texture (null: nothing to draw) and its transparent key, and
    // copies the corners.
    void set(Texture* texture, const Vec& p0, const Vec& p1, const Vec& p2);

    Vec p0;
    Vec p1;
    Vec p2;
    float texU0 = 0.0f;
    float texV0 = 0.0f;
    float texU1 = 0.0f;
    float texV1 = 0.0f;
    float texU2 = 0.0f;
    float texV2 = 0.0f;
    int32_t transparentKey = -1;
    int32_t surfaceId = -1;
    Texture* texture = nullptr;
};
