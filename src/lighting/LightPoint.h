#pragma once

#include "geometry/Vec.h"

// A point light: flat up to nearRadius, then falling off as 1 / (q d^2 + e)
// so that it reaches 0.1 at range and never drops to zero.
class LightPoint {
public:
    // The construction values (0.5, 86) are placeholders: every evaluation of
    // the light-map pass sets the light up again for its zone.
    LightPoint(float x, float y, float z);
    virtual ~LightPoint() = default;

    // Derives the two falloff terms for a light worth nearValue within 50
    // units and 0.1 at range.
    void setup(float nearValue, float range);
    float attenuation(float distance) const;

    Vec position;
    float nearRadius = 50.0f;
    float nearValue = 0.0f;
    float range = 0.0f;
    float constantTerm = 0.0f;
    float quadraticTerm = 0.0f;
};
