#pragma once

#include <cstdint>

#include "geometry/Vec.h"

class DataInputStream;

// Moves the tiles that name it by an offset, one step per frame.
class Animation {
public:
    static constexpr int32_t Loop = 4;
    static constexpr int32_t BackAndForth = 5;
    static constexpr int32_t Door = 7;
    static constexpr int32_t DoorWait = 90;

    Animation();
    explicit Animation(int32_t id);
    virtual ~Animation() = default;

    void reset();
    // One animation record; errors are caught by the manager.
    void readFrom(DataInputStream& in);
    void update();
    Animation& trigger();

    Vec step;
    int32_t id = -1;
    int32_t linkedIndex = -1;
    int32_t phase = 0;
    int32_t range = 128;
    int32_t active = 0;
    int32_t mode = 2;
    int32_t delay = 0;
    Vec offset;
};
