#pragma once

#include <cstdint>
#include <vector>

namespace platform {
class PaintSurface;
}

class Engine;

// The facade the window host talks to: it owns the frame buffer (one block:
// bitmap header, then rows of blue, green, red; 640 x 400 unless the host asks
// for another size), centres it in the client area, hands requests on to the
// engine and presents the frame.
class Canvas3D {
public:
    static constexpr int32_t FrameWidth = 640;
    static constexpr int32_t FrameHeight = 400;
    static constexpr int32_t HeaderSize = 40;
    // The frame sizes the engine renders at: from half the default frame's
    // width and height up to an 8K screen, whose frame, depth buffers and
    // coverage mask take about 400 MB.
    static constexpr int32_t MinFrameWidth = 320;
    static constexpr int32_t MinFrameHeight = 200;
    static constexpr int32_t MaxFrameWidth = 7680;
    static constexpr int32_t MaxFrameHeight = 4320;

    static Canvas3D* instance();
    virtual ~Canvas3D();

    // Loads the world file and runs the post-load passes.
    bool loadWorld(const char* path);
    // Creates the frame buffer of frameWidth x frameHeight and the engine's
    // viewport, centred in the client area. Called again (a new resolution),
    // it replaces both. False when the size lies outside the limits above
    // or the buffers cannot be allocated: a first call leaves nothing to
    // render, a later one keeps the previous frame and viewport.
    bool setViewport(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth = FrameWidth,
                     int32_t frameHeight = FrameHeight);
    static bool isFrameSize(int32_t frameWidth, int32_t frameHeight);
    void renderFrame();
    // The frame and its outline at the fixed origin in the client area.
    void present(platform::PaintSurface& surface);
    // The frame and its outline at the top-left corner of a surface of the
    // frame's size: the picture a window shows scaled.
    void presentFrame(platform::PaintSurface& surface);
    // True asks the host to render and repaint at once.
    bool keyEvent(int32_t virtualKey, bool down);
    static int32_t actionFor(int32_t virtualKey);

    // 3 bytes a pixel, rounded up to whole 32-bit words.
    static int32_t strideOf(int32_t frameWidth) { return ((frameWidth + 1) * 3 / 4) * 4; }
    int32_t stride() const { return strideOf(width); }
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
    // The block for a frame of this size: header, then white rows. False
    // when it cannot be allocated.
    static bool createFrameBuffer(std::vector<uint8_t>& block, int32_t frameWidth, int32_t frameHeight);
    void blit(platform::PaintSurface& surface, int32_t x, int32_t y);
    void drawBorder(platform::PaintSurface& surface, int32_t x, int32_t y);
};
