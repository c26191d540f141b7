#pragma once

#include <cstdio>
#include <string>

class Canvas3D;
class Engine;

// What corvane-render writes about a frame: pictures, depth and trace lines.
class FrameOutput {
public:
    // Throws std::runtime_error naming the file when it cannot be written.
    explicit FrameOutput(const std::string& tracePath);
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    void writeTrace(int frame, const Engine& engine, double milliseconds);

    static void writePng(const std::string& path, const Canvas3D& canvas);
    static void writeDepth(const std::string& path, const Engine& engine);
    static std::string framePngName(const std::string& dir, int frame);

private:
    std::FILE* trace = nullptr;
    std::string tracePath;
};
