#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/Animation.h"

class DataInputStream;

class AnimationManager {
public:
    static AnimationManager* instance();
    virtual ~AnimationManager();

    void readFrom(DataInputStream& in);
    // First animation with this id; appends a default one when there is none.
    int32_t indexOf(int32_t id);
    // The animation at index, or the never-moving default one.
    Animation* get(int32_t index);
    void updateAll();

    Animation defaultAnimation;
    std::vector<std::unique_ptr<Animation>> animations;

private:
    AnimationManager() = default;
};
