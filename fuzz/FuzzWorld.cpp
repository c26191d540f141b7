/*
 * Takes one input from bytes to rendered pictures: the bytes become a temporary file, the canvas
 * loads it, and six frames are drawn while a fixed key script plays. A world that is refused skips
 * the frames but still reaches the delete, so no canvas is carried over to the next input.
 */
#include "FuzzWorld.h"

#include "MemoryFile.h"

#include "effects/Random.h"
#include "engine/Canvas3D.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"

namespace {

// Walk into the world, turn, rise, show the statistics line.
constexpr struct {
    int frame;
    int32_t key;
    bool down;
} script[] = {{0, platform::VK_UP, true},    {0, platform::VK_F1, true},     {2, platform::VK_LEFT, true},
              {3, platform::VK_UP, false},   {3, platform::VK_LEFT, false},  {3, platform::VK_NEXT, true},
              {4, platform::VK_DOWN, true},  {5, platform::VK_NEXT, false},  {5, platform::VK_RIGHT, true}};
constexpr int frames = 6;

}  // namespace

int fuzzWorld(const uint8_t* data, size_t size)
{
    MemoryFile world(data, size);
    if (world.name().empty()) {
        return 0;
    }
    platform::ScopedVirtualClock clock;
    clock->setCounterStepPerRead(1000);
    // Every input starts from the same random sequence, so a finding replays.
    Random::instance()->reset();
    Canvas3D* canvas = Canvas3D::instance();
    if (canvas->loadWorld(world.name().c_str()) &&
        canvas->setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight)) {
        for (int frame = 0; frame < frames; ++frame) {
            // Events go in before their frame is drawn, and a key stays down until its release
            // entry: VK_UP is held for frames 0 to 2.
            for (const auto& event : script) {
                if (event.frame == frame) {
                    canvas->keyEvent(event.key, event.down);
                }
            }
            clock->advance(10);
            canvas->renderFrame();
        }
    }
    delete canvas;
    return 0;
}
