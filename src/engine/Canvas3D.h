#pragma once

#include <cstdint>
#include <vector>

namespace platform {
class PaintSurface;
}

class Engine;

// The facade the window host talks to: it owns the 640 x 400 frame buffer
// (one block: bitmap header, then rows of blue, green, red), centres it in
// the client area, hands requests on to the engine and presents the frame.
class Canvas3D {
public:
    static constexpr int32_t FrameWidth = 640;
    static constexpr int32_t FrameHeight = 400;
    static constexpr int32_t HeaderSize = 40;

    static Canvas3D* instance();
    virtual ~Canvas3D();

    // Loads the world file and runs the post-load passes.
    bool loadWorld(const char* path);
    // Creates the frame buffer and the engine's viewport. False when the
    // frame buffer or the depth buffer cannot be allocated: nothing renders.
    bool setViewport(int32_t clientWidth, int32_t clientHeight);
    void renderFrame();
    // The frame and its outline at the fixed origin in the client area.
    void present(platform::PaintSurface& surface);
    // The frame and its outline at the top-left corner of a surface of the
    // frame's size: the picture a window shows scaled.
    void presentFrame(platform::PaintSurface& surface);
    // True asks the host to render and repaint at once.
    bool keyEvent(int32_t virtualKey, bool down);
    static int32_t actionFor(int32_t virtualKey);

    int32_t stride() const { return ((width + 1) * 3 / 4) * 4; }
    const uint8_t* framePixels() const { return pixels; }

    Engine* engine;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t height = 0;
    int32_t width = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    std::vector<uint8_t> bitmap;
    uint8_t* pixels = nullptr;

private:
    Canvas3D();
    bool createFrameBuffer();
    void blit(platform::PaintSurface& surface, int32_t x, int32_t y);
    void drawBorder(platform::PaintSurface& surface, int32_t x, int32_t y);
};
