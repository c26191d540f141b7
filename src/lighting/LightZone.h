#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/Vec.h"
#include "lighting/LightPoint.h"

// How one zone mixes its three kinds of light, and its point lights.
class LightZone {
public:
    // Pure ambient (1, 0, 0) without lights until the lights section says otherwise.
    explicit LightZone(int32_t id);
    virtual ~LightZone() = default;

    // Shares a : b : c of ambient, directional and point light, scaled to add
    // up to 1; a sum of 0.01 or less keeps pure ambient.
    void setWeights(float a, float b, float c);
    void addLight(float x, float y, float z);
    // Whether point light is worth sampling: a share above 0.1 and a light.
    bool hasPointLights() const;

    int32_t id;
    float ambientWeight = 1.0f;
    float directionalWeight = 0.0f;
    float pointWeight = 0.0f;
    Vec direction;
    std::vector<std::unique_ptr<LightPoint>> lights;
};
