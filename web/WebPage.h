#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RenderOptions.h"
#include "host/Config.h"
#include "host/HostOptions.h"
#include "platform/Clock.h"

class Canvas3D;
class FrameOutput;
namespace host {
class Host;
}
namespace platform {
class WebWindow;
}

// The engine in the page: one world at a time, run one of two ways.
// - Walking: the window program's host on the page's window, stepped from
//   each animation frame; the page's keys, mouse and size go to the window.
// - Scripted (the page's URL gave a frame count): corvane-render's run, a
//   few frames per animation frame, so the frame after N frames of a key
//   script is the one corvane-render writes.
// Problems are told as the programs tell them, one line on stderr, which the
// page shows.
class WebPage {
public:
    // arguments: corvane-render's options when scripted, else corvane's,
    // without the world; checked when the first world is opened.
    WebPage(bool scripted, std::vector<std::string> arguments);
    ~WebPage();

    // Runs the world at path instead of the one running. A file that is no
    // world leaves the running one as it was; false after its line.
    bool open(const std::string& path);
    // The animation frame's time (milliseconds): what is due is handled.
    // True when there is a new picture to show.
    bool step(double milliseconds);

    void key(int32_t virtualKey, bool down, uint32_t modifiers, bool repeat);
    void button(int32_t type);
    void mouseMoved(int32_t motionX);
    void resized(int32_t width, int32_t height, int32_t drawableWidth, int32_t drawableHeight);

    // The picture to show (RGBA rows), its size and where it lands on the
    // drawable area: x, y, width, height.
    const std::vector<uint8_t>& picture() const;
    int32_t pictureWidth() const;
    int32_t pictureHeight() const;
    std::vector<int32_t> placement() const;
    bool fullscreenWanted() const;
    // The frame buffer as RGBA rows, top first.
    std::vector<uint8_t> frameRgba() const;
    int32_t frameWidth() const;
    int32_t frameHeight() const;
    int framesDrawn() const { return drawn; }
    bool scriptDone() const { return scripted && session && drawn >= renderOptions.frames; }
    const std::string& timedemo() const { return timedemoText; }

private:
    struct Session;
    bool parseArguments(const std::string& path);
    std::unique_ptr<Session> start(const std::string& path);
    void renderScripted();

    bool scripted;
    std::vector<std::string> arguments;
    RenderOptions renderOptions;
    host::HostOptions hostOptions;
    int32_t threads = 1;
    std::unique_ptr<Session> session;
    std::string runningPath;
    int drawn = 0;
    std::string timedemoText;
    std::vector<uint8_t> scriptedPicture;
    int32_t clientWidth = 640;
    int32_t clientHeight = 400;
    int32_t drawableWidth = 640;
    int32_t drawableHeight = 400;
};
