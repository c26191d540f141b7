#pragma once

#include <cstdint>

#include "geometry/Vec.h"

struct Image;
class Texture;
class Triangle;

// Draws one triangle of a tile perspective-correct from its lit surface,
// through the depth buffer. All state of the triangle in progress lives here.
class TextureMapper {
public:
    static TextureMapper* instance();
    virtual ~TextureMapper();

    void drawTriangle(int32_t height, float focal, const Triangle& triangle, uint8_t* frameBuffer,
                      float* depthBuffer, int32_t width);

private:
    // A corner after projection: screen position (y up, half-pixel shifted),
    // depth and the three quantities interpolated linearly on screen.
    struct ProjectedVertex {
        float sx = 0.0f;
        float sy = 0.0f;
        float z = 0.0f;
        float w = 0.0f;
        float uw = 0.0f;
        float vw = 0.0f;
    };

    TextureMapper() = default;

    bool setUp(int32_t height, float focal, const Triangle& triangle, uint8_t* frameBuffer, float* depthBuffer,
               int32_t width);
    void project(const Vec& corner, float u, float v, ProjectedVertex& out) const;
    void sortByRow();
    bool computeGradients();
    void walkEdges();
    void drawRows(int32_t first, int32_t end);
    void drawSpan(int32_t row);

    // Texture bounds, and the texel limits that also keep reads within the surface.
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    float texelLimitU = 0.0f;
    float texelLimitV = 0.0f;
    const Image* surface = nullptr;
    const Texture* texture = nullptr;

    int32_t height = 0;
    int32_t lastRow = 0;
    int32_t width = 0;
    int32_t transparentKey = -1;
    float* depthBuffer = nullptr;
    uint8_t* frameBuffer = nullptr;
    float focal = 0.0f;

    Vec corner0;
    Vec corner1;
    Vec corner2;
    ProjectedVertex vertex[3];

    float dwdx = 0.0f;
    float dwdy = 0.0f;
    float duwdx = 0.0f;
    float duwdy = 0.0f;
    float dvwdx = 0.0f;
    float dvwdy = 0.0f;

    float leftDx = 0.0f;
    float leftDw = 0.0f;
    float leftDuw = 0.0f;
    float leftDvw = 0.0f;
    float rightDx = 0.0f;
    float leftX = 0.0f;
    float rightX = 0.0f;
    float leftW = 0.0f;
    float leftUw = 0.0f;
    float leftVw = 0.0f;
};
