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
class Triangle;
class WorkerPool;
struct Surface;

// The one way pixels reach the frame buffer: depth buffer, and the tile,
// sprite and text rasterisers.
class Renderer {
public:
    static Renderer* instance();
    virtual ~Renderer();

    // False (and nothing set up) when the depth buffer cannot be allocated or
    // the size has no pixels.
    bool setViewport(int32_t width, int32_t height, uint8_t* frameBuffer);
    void clearDepth();
    void drawTiles(const std::vector<Tile*>& tiles);
    void drawParticles(const std::vector<Partikel*>& particles);
    void drawTexts(const std::vector<Text*>& texts);

    // Tiles drawn by this many threads, each owning bands of scan lines
    // (1: the texture mapper alone, on the calling thread). The picture is the
    // same for every count.
    void setThreads(int32_t count);
    int32_t getThreads() const;
    // The texture mapper's plain span loop, for comparison.
    void setReference(bool on);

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
    void drawTilesInBands(const std::vector<Tile*>& tiles, float focal);
    void clearDepthOfBand(int32_t band, int32_t count);
    void fillPendingSurfaces();

    // A triangle to draw with the surface found for it on this thread.
    struct BandWork {
        const Triangle* triangle;
        const Surface* surface;
    };
    std::unique_ptr<WorkerPool> pool;
    std::vector<std::unique_ptr<TextureMapper>> bandMappers;
    std::vector<BandWork> bandWork;
};
