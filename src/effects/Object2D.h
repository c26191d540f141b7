#pragma once

#include "geometry/Vec.h"

class Matrix;

// A screen-aligned rectangle at a world point.
class Object2D {
public:
    struct Corner {
        float x = 0.0f;
        float y = 0.0f;
    };

    Object2D() = default;
    virtual ~Object2D() = default;

    void setPosition(const Vec& p) { position.assign(p); }
    void setSize(float width, float height);
    void setScaled(bool scaled) { this->scaled = scaled; }
    void setHalfScale() { scale = 0.5f; }
    void transform(const Matrix& translate, const Matrix& rotate);
    bool project(float focal);

    Vec position;
    float height = 0.0f;
    float width = 0.0f;
    bool scaled = true;
    Vec viewPosition;
    float screenX = 0.0f;
    float screenY = 0.0f;
    // Top-left, top-right, bottom-right, bottom-left; relative to the
    // viewport centre, y up.
    Corner corners[4];
    float scale = 1.0f;
};
