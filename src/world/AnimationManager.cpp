#include "world/AnimationManager.h"

#include <cstdio>
#include <new>

#include "world/DataInputStream.h"

namespace {
AnimationManager* single = nullptr;
}

AnimationManager* AnimationManager::instance()
{
    if (!single) {
        single = new AnimationManager();
    }
    return single;
}

AnimationManager::~AnimationManager()
{
    if (single == this) {
        single = nullptr;
    }
}

// Section 6 replaces the list. A short read prints "EOF"; the animations read
// so far stay, the one being read is not kept. Each record takes 32 bytes, so
// even a huge count ends at the end of the file.
void AnimationManager::readFrom(DataInputStream& in)
{
    animations.clear();
    try {
        const int32_t count = in.readInt();
        for (int32_t i = 0; i < count; ++i) {
            auto animation = std::make_unique<Animation>();
            animation->readFrom(in);
            animations.push_back(std::move(animation));
        }
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}

int32_t AnimationManager::indexOf(int32_t id)
{
    for (size_t i = 0; i < animations.size(); ++i) {
        if (animations[i]->id == id) {
            return int32_t(i);
        }
    }
    animations.push_back(std::make_unique<Animation>(id));
    return int32_t(animations.size() - 1);
}

Animation* AnimationManager::get(int32_t index)
{
    if (index < 0 || size_t(index) >= animations.size()) {
        return &defaultAnimation;
    }
    return animations[size_t(index)].get();
}

void AnimationManager::updateAll()
{
    for (auto& animation : animations) {
        animation->update();
    }
}
