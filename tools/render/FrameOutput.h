#pragma once

#include <memory>
#include <string>

#include "platform/OutputFile.h"

class Canvas3D;
class Engine;

// What corvane-render writes about a frame: pictures, depth and trace lines.
class FrameOutput {
public:
    // Throws std::runtime_error naming the file when it cannot be written.
    // A trace not finished is removed (it would be a partial one).
    explicit FrameOutput(const std::string& tracePath);
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    void writeTrace(int frame, const Engine& engine, double milliseconds);
    // Closes the trace, checked; throws when it could not be written whole.
    void finish();

    static void writePng(const std::string& path, const Canvas3D& canvas);
    static void writeDepth(const std::string& path, const Engine& engine);
    static std::string framePngName(const std::string& dir, int frame);

private:
    std::unique_ptr<platform::OutputFile> trace;
};
