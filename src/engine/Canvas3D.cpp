#include "engine/Canvas3D.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/Engine.h"
#include "platform/PaintSurface.h"
#include "platform/VirtualKeys.h"

namespace {
Canvas3D* theCanvas = nullptr;

struct KeyAction {
    int32_t virtualKey;
    int32_t action;
};

// Virtual-key codes of key messages and the engine's action codes.
constexpr KeyAction keyTable[] = {
    {platform::VK_DOWN, 1},    // walk backward
    {platform::VK_UP, 2},      // walk forward
    {platform::VK_LEFT, 3},    // turn left
    {platform::VK_RIGHT, 4},   // turn right
    {platform::VK_NEXT, 5},    // Page Down: rise
    {platform::VK_PRIOR, 6},   // Page Up: sink
    {platform::VK_DELETE, 7},
    {platform::VK_END, 8},
};
// F1 ... F12 give 21 ... 32.
constexpr int32_t actionF1 = 21;
}  // namespace

Canvas3D* Canvas3D::instance()
{
    if (!theCanvas) {
        theCanvas = new (std::nothrow) Canvas3D();
    }
    return theCanvas;
}

Canvas3D::Canvas3D() : engine(Engine::instance()) {}

Canvas3D::~Canvas3D()
{
    delete engine;
    if (theCanvas == this) {
        theCanvas = nullptr;
    }
}

bool Canvas3D::loadWorld(const char* path)
{
    if (!engine->loadWorld(path)) {
        return false;
    }
    // Out of memory while the world is prepared fails the load as any other
    // error of the world would.
    try {
        engine->resolveAnimations();
        engine->initTileLighting();
        engine->calcLightMap();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "corvane: out of memory while lighting the world %s\n", path);
        return false;
    }
    return true;
}

bool Canvas3D::isFrameSize(int32_t frameWidth, int32_t frameHeight)
{
    return frameWidth >= MinFrameWidth && frameWidth <= MaxFrameWidth && frameHeight >= MinFrameHeight &&
           frameHeight <= MaxFrameHeight;
}

// The new block is made and handed to the engine before the old one goes,
// so a failure leaves the previous frame and viewport working.
bool Canvas3D::setViewport(int32_t newClientWidth, int32_t newClientHeight, int32_t frameWidth, int32_t frameHeight)
{
    std::vector<uint8_t> block;
    if (!isFrameSize(frameWidth, frameHeight) || !createFrameBuffer(block, frameWidth, frameHeight) ||
        !engine->setViewport(frameWidth, frameHeight, block.data() + HeaderSize, strideOf(frameWidth))) {
        return false;
    }
    bitmap.swap(block);
    pixels = bitmap.data() + HeaderSize;
    clientWidth = newClientWidth;
    clientHeight = newClientHeight;
    width = frameWidth;
    height = frameHeight;
    // Centred; a client area smaller than the frame cuts it off at both sides.
    originX = (clientWidth - width) / 2;
    originY = (clientHeight - height) / 2;
    return true;
}

bool Canvas3D::createFrameBuffer(std::vector<uint8_t>& block, int32_t frameWidth, int32_t frameHeight)
{
    const size_t rowBytes = size_t(strideOf(frameWidth));
    try {
        block.assign(size_t(HeaderSize) + size_t(frameHeight) * rowBytes, 0);
    } catch (const std::bad_alloc&) {
        block.clear();
        return false;
    }
    platform::BitmapInfoHeader header{};
    header.size = HeaderSize;
    header.width = frameWidth;
    header.height = -frameHeight;  // rows run top to bottom
    header.planes = 1;
    header.bitCount = 24;
    std::memcpy(block.data(), &header, sizeof header);
    // White pixels; the bytes that pad a row to its stride stay 0.
    uint8_t* rows = block.data() + HeaderSize;
    for (int32_t row = 0; row < frameHeight; ++row) {
        std::memset(rows + size_t(row) * rowBytes, 0xFF, size_t(frameWidth) * 3);
    }
    return true;
}

void Canvas3D::renderFrame() { engine->renderFrame(); }

void Canvas3D::present(platform::PaintSurface& surface)
{
    if (!pixels) {
        return;
    }
    blit(surface, originX, originY);
    drawBorder(surface, originX, originY);
}

void Canvas3D::presentFrame(platform::PaintSurface& surface)
{
    if (!pixels) {
        return;
    }
    blit(surface, 0, 0);
    drawBorder(surface, 0, 0);
}

void Canvas3D::blit(platform::PaintSurface& surface, int32_t x, int32_t y)
{
    platform::BitmapInfoHeader header;
    std::memcpy(&header, bitmap.data(), sizeof header);
    surface.drawBitmap(x, y, header, pixels);
}

void Canvas3D::drawBorder(platform::PaintSurface& surface, int32_t x, int32_t y)
{
    // The left and top lines lie on the frame's first column and row, the
    // right and bottom ones one pixel outside it.
    surface.moveTo(x, y);
    surface.lineTo(x + width, y);
    surface.lineTo(x + width, y + height);
    surface.lineTo(x, y + height);
    surface.lineTo(x, y);
}

int32_t Canvas3D::actionFor(int32_t virtualKey)
{
    for (const KeyAction& entry : keyTable) {
        if (entry.virtualKey == virtualKey) {
            return entry.action;
        }
    }
    if (virtualKey >= platform::VK_F1 && virtualKey <= platform::VK_F12) {
        return actionF1 + (virtualKey - platform::VK_F1);
    }
    return 0;
}

bool Canvas3D::keyEvent(int32_t virtualKey, bool down) { return engine->handleAction(down, actionFor(virtualKey)); }
