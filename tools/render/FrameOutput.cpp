/*
 * Turns one rendered frame into output: a line of JSON in a trace, an RGB picture, or raw depth
 * values. The trace is the only state held between calls: the constructor opens it, writeTrace
 * adds a line per call, and finish commits it after the last frame. The picture and depth writers
 * are static and take all they need from their arguments.
 */
#include "FrameOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "effects/SkyBox.h"
#include "engine/Camera.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "lighting/SurfaceCache.h"
#include "picture/Png.h"
#include "render/Renderer.h"
#include "worldfile/WorldWriter.h"

FrameOutput::FrameOutput(const std::string& path)
{
    // An empty path leaves trace null, which turns writeTrace and finish into no-ops, so callers
    // need no check of their own.
    if (!path.empty()) {
        trace = std::make_unique<platform::OutputFile>(path);
    }
}

FrameOutput::~FrameOutput() = default;

void FrameOutput::finish()
{
    if (trace) {
        trace->commit();
    }
}

void FrameOutput::writeTrace(int frame, const Engine& engine, double milliseconds)
{
    if (!trace) {
        return;
    }
    const Camera& camera = *engine.camera;
    const Vec& p = camera.getPosition();
    const Vec& d = camera.getDirection();
    // %.9g keeps every float exactly, so traces compare byte for byte.
    char line[512];
    const int length = std::snprintf(line, sizeof line,
                 "{\"frame\":%d,\"zone\":%d,\"pos\":[%.9g,%.9g,%.9g],\"dir\":[%.9g,%.9g,%.9g],"
                 "\"tiles\":%zu,\"surfaces\":%d,\"particles\":%zu,\"sky\":%s,\"ms\":%.3f}\n",
                 frame, camera.getZone(), double(p.x), double(p.y), double(p.z), double(d.x), double(d.y),
                 double(d.z), engine.visibleTiles.size(), engine.surfaceCache->getLiveCount(),
                 engine.visibleParticles.size(), engine.skyBox->isVisible() ? "true" : "false", milliseconds);
    // snprintf returns the length it wanted, which may exceed the buffer or be negative on error.
    // The clamp to 0..511 keeps write inside line.
    trace->write(line, size_t(std::clamp(length, 0, int(sizeof line) - 1)));
}

void FrameOutput::writePng(const std::string& path, const Canvas3D& canvas)
{
    // The frame buffer holds blue, green, red; the PNG wants red, green, blue.
    const int width = canvas.width;
    const int height = canvas.height;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int row = 0; row < height; ++row) {
        // Input rows are stride() bytes apart, while output rows are packed at width * 3.
        const uint8_t* in = canvas.framePixels() + size_t(row) * size_t(canvas.stride());
        uint8_t* out = rgb.data() + size_t(row) * size_t(width) * 3;
        for (int column = 0; column < width; ++column, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    io::writeRgbPng(path, width, height, rgb);
}

void FrameOutput::writeDepth(const std::string& path, const Engine& engine)
{
    const std::vector<float>& depth = engine.renderer->depthBuffer;
    std::vector<uint8_t> bytes(depth.size() * 4);
    for (size_t i = 0; i < depth.size(); ++i) {
        uint32_t bits;
        std::memcpy(&bits, &depth[i], 4);
        for (int b = 0; b < 4; ++b) {
            // Shifting puts the low byte first on any host: 1.0f is 0x3F800000 and becomes 00 00
            // 80 3F.
            bytes[i * 4 + size_t(b)] = uint8_t(bits >> (8 * b));
        }
    }
    io::writeBytesFile(bytes, path);
}

std::string FrameOutput::framePngName(const std::string& dir, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05d.png", frame);
    return dir + name;
}
