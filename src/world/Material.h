#pragma once

#include <cstdint>
#include <vector>

class DataInputStream;

// What a tile names: textures shown one after the other, a little over 100 ms each.
class Material {
public:
    Material() = default;
    virtual ~Material() = default;

    void readFrom(DataInputStream& in);
    // The smallest record: an id and a frame count of 0.
    static constexpr int64_t minRecordBytes = 2 * 4;
    // The texture index shown now; -1 for a material without frames.
    int32_t currentFrame();

    int32_t id = 0;
    std::vector<int32_t> frames;
    uint32_t lastTick = 0;
    int32_t frame = 0;
};
