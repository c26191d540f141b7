#pragma once

#include <bit>
#include <cstdint>

// What the texture mapper's spans and the block queue share: a set-up
// triangle's span inputs, its edges at a scan line and their steps, the
// coverage mask's meaning and the cleared depth.

struct Surface;

// Every byte of a cleared depth buffer, and the depth it holds.
constexpr int clearedDepthByte = 0x50;
constexpr float clearedDepth = std::bit_cast<float>(0x50505050u);

// What spans do with a mask of one byte per pixel, which lets a backdrop
// be drawn after what covers it.
enum class Coverage : uint8_t {
    Ignored,
    // Every pixel given a colour is marked `coloured`.
    Marks,
    // A coloured pixel is left alone, its depth included. The depth
    // buffer is the backdrop's own, which needs no clear: it holds a
    // depth only where the mask says `backdropDepth`, and elsewhere
    // counts as cleared.
    Under,
};
// The mask's bytes.
struct MaskByte {
    static constexpr uint8_t unmarked = 0;
    static constexpr uint8_t coloured = 1;
    static constexpr uint8_t backdropDepth = 2;
};

// The picture a triangle is drawn into: its size, the focal distance, and
// the buffers. Depth (and mask) rows are `width` entries long; frame rows
// `pitch` bytes, 3 * width or more (a bitmap's rows are padded to whole
// 32-bit words).
struct FrameView {
    uint8_t* frameBuffer = nullptr;
    float* depthBuffer = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    float focal = 0.0f;
};

// What the span loop needs of a set-up triangle.
struct SpanSetup {
    const Surface* surface = nullptr;
    int32_t transparentKey = -1;
    int32_t width = 0;
    int32_t pitch = 0;
    int32_t lastRow = 0;
    float* depthBuffer = nullptr;
    uint8_t* frameBuffer = nullptr;
    float texelLimitU = 0.0f;
    float texelLimitV = 0.0f;
    float dwdx = 0.0f;
    float duwdx = 0.0f;
    float dvwdx = 0.0f;
    Coverage coverage = Coverage::Ignored;
    uint8_t* coverageMask = nullptr;
};
// Both edges at a scan line, and their steps to the next one (the same
// for every line of one half of a triangle).
struct EdgesAt {
    float leftX = 0.0f;
    float rightX = 0.0f;
    float leftW = 0.0f;
    float leftUw = 0.0f;
    float leftVw = 0.0f;
};
struct EdgeSteps {
    float leftDx = 0.0f;
    float rightDx = 0.0f;
    float leftDw = 0.0f;
    float leftDuw = 0.0f;
    float leftDvw = 0.0f;
};
struct EdgeState : EdgesAt, EdgeSteps {
    // On to the next scan line.
    void step()
    {
        leftX += leftDx;
        rightX += rightDx;
        leftW += leftDw;
        leftUw += leftDuw;
        leftVw += leftDvw;
    }
};
