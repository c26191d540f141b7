#include "lighting/LightPoint.h"

LightPoint::LightPoint(float x, float y, float z) : position(x, y, z) { setup(0.5f, 86.0f); }

// With c = 1/v the curve 1 / (q d^2 + e) must give v at d = 50 and 0.1 at
// d = range: 25000 is 50^2 / 0.1 and 0.0004 is 1 / 50^2.
void LightPoint::setup(float value, float farRange)
{
    nearRadius = 50.0f;
    nearValue = value;
    range = farRange;
    const float c = 1.0f / value;
    const float rangeSquared = farRange * farRange;
    constantTerm = (c * rangeSquared - 25000.0f) / (rangeSquared - 2500.0f);
    quadraticTerm = (c - constantTerm) * 0.0004f;
}

float LightPoint::attenuation(float distance) const
{
    if (distance < nearRadius) {
        return nearValue;
    }
    return 1.0f / (quadraticTerm * distance * distance + constantTerm);
}
