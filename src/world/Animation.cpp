#include "world/Animation.h"

#include "world/DataInputStream.h"
#include "world/Limits.h"

namespace {
// Back at the origin once the returning offset is shorter than this.
constexpr double homeDistance = 0.1;
}

Animation::Animation() { reset(); }

Animation::Animation(int32_t animationId) : id(animationId) { reset(); }

void Animation::reset()
{
    step.set(0.0f, 2.0f, 0.0f);
    phase = 0;
    range = 128;
    active = 0;
    mode = 2;
    delay = 0;
    offset.clear();
}

// Eight ints in file order; one statement per read keeps that order.
void Animation::readFrom(DataInputStream& in)
{
    id = in.readInt();
    linkedIndex = in.readInt();
    const auto field = [this](const char* name) {
        return [this, name] { return "animations section: animation " + std::to_string(id) + " " + name; };
    };
    const float x = float(readWorldInt(in, field("step x")));
    const float y = float(readWorldInt(in, field("step y")));
    const float z = float(readWorldInt(in, field("step z")));
    step.set(x, y, z);
    range = readWorldInt(in, field("range"));
    mode = in.readInt();
    active = in.readInt();
}

// One frame: wait out a delay, or move a step outward or back. Outward ends
// when the offset is longer than range; the mode says what follows. Returning
// ends near the origin; only back-and-forth goes out again.
void Animation::update()
{
    if (active == 0) {
        return;
    }
    if (delay != 0) {
        delay -= 1;
        return;
    }
    if (phase == 0) {
        offset.add(step);
        if (offset.length() > float(range)) {
            switch (mode) {
            case Loop:
                offset.clear();
                break;
            case BackAndForth:
                phase = 1;
                break;
            case Door:
                phase = 1;
                delay = DoorWait;
                break;
            default:  // one-shot: stops where it is
                active = 0;
                break;
            }
        }
    } else if (phase == 1) {
        offset.sub(step);
        if (double(offset.length()) < homeDistance) {
            offset.clear();
            phase = 0;
            if (mode != BackAndForth) {
                active = 0;
            }
        }
    }
}

// Makes it a door from now on; a returning animation keeps returning.
Animation& Animation::trigger()
{
    mode = Door;
    active = 1;
    return *this;
}
