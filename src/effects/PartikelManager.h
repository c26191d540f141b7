#pragma once

#include <memory>
#include <vector>

#include "effects/PartikelSystem.h"
#include "effects/Sprite.h"

class DataInputStream;

class PartikelManager {
public:
    static PartikelManager* instance();
    virtual ~PartikelManager();

    // Section 7: sprites, then particle systems (created as they are read).
    void readFrom(DataInputStream& in);

    std::vector<std::unique_ptr<Sprite>> sprites;
    std::vector<std::unique_ptr<PartikelSystem>> systems;

private:
    PartikelManager() = default;
};
