#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Frustum;
class Partikel;
class SpriteMapper;
class SurfaceCache;
class Text;
class TextMapper;
class TextureMapper;
class Tile;

// The one way pixels reach the frame buffer: depth buffer, and the tile,
// sprite and text rasterisers.
class Renderer {
public:
    static Renderer* instance();
    virtual ~Renderer();

    // False (and nothing set up) when the depth buffer cannot be allocated.
    bool setViewport(int32_t width, int32_t height, uint8_t* frameBuffer);
    void clearDepth();
    void drawTiles(const std::vector<Tile*>& tiles);
    void drawParticles(const std::vector<Partikel*>& particles);
    void drawTexts(const std::vector<Text*>& texts);

    Frustum* frustum = nullptr;
    TextureMapper* textureMapper;
    TextMapper* textMapper;
    SurfaceCache* surfaceCache;
    SpriteMapper* spriteMapper;
    int32_t height = 0;
    int32_t width = 0;
    uint8_t* frameBuffer = nullptr;
    std::vector<float> depthBuffer;

private:
    Renderer();
};
