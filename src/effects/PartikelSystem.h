#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/Partikel.h"
#include "geometry/Vec.h"

class DataInputStream;
class Matrix;
class Sprite;

// The particles of one emitter, created once at load by its type (1..7).
class PartikelSystem {
public:
    static constexpr int MaxSprites = 50;

    PartikelSystem() = default;
    virtual ~PartikelSystem() = default;

    void readFrom(DataInputStream& in);
    // How many particles create() makes for a system of this type.
    static int32_t particlesOfType(int32_t type);
    void create(const std::vector<std::unique_ptr<Sprite>>& sprites);
    void update();
    void transform(const Matrix& translate, const Matrix& rotate);
    void project(float focal);

    int32_t zoneId = 0;
    std::vector<std::unique_ptr<Partikel>> particles;
    int32_t type = 0;
    int32_t count = 1;
    Vec origin;
    int32_t spriteCount = 0;
    int32_t spriteIndices[MaxSprites] = {};

private:
    // The emitter of type: sets count and creates the particles.
    void emit();
};
