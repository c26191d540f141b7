#include "lighting/LightZone.h"

LightZone::LightZone(int32_t zoneId) : id(zoneId), direction(1.0f, 1.0f, 0.5f) { direction.normalize(); }

void LightZone::setWeights(float a, float b, float c)
{
    ambientWeight = 1.0f;
    directionalWeight = 0.0f;
    pointWeight = 0.0f;
    const float sum = a + b + c;
    // Below this the shares carry no usable ratio (and 0, 0, 0 would divide
    // by zero): the zone stays purely ambient.
    if (!(sum > 0.01f)) {
        return;
    }
    const float inverse = 1.0f / sum;
    ambientWeight = a * inverse;
    directionalWeight = b * inverse;
    pointWeight = c * inverse;
}

void LightZone::addLight(float x, float y, float z) { lights.push_back(std::make_unique<LightPoint>(x, y, z)); }

bool LightZone::hasPointLights() const { return double(pointWeight) > 0.1 && !lights.empty(); }
