// The functions the page's JavaScript calls (web/page/corvane.js). Strings
// of several arguments come as lines, one argument a line.
#include <emscripten.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "WebPage.h"

// corvane-world's own entry, built into this program under another name
// (web/CMakeLists.txt), so that a plan or a rooms description dropped on the
// page is built by the tool itself, with its own messages.
int corvaneWorldMain(int argc, char** argv);

namespace {

std::vector<std::string> lines(const char* text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The page's one engine session, as the window program has one.
std::unique_ptr<WebPage> page;
// The last frame handed out by corvane_frame_rgba, kept until the next call.
std::vector<uint8_t> lastFrame;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void corvane_create(int scripted, const char* arguments)
{
    page.reset();
    page = std::make_unique<WebPage>(scripted != 0, lines(arguments));
}

EMSCRIPTEN_KEEPALIVE int corvane_open(const char* path) { return page->open(path) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int corvane_step(double milliseconds) { return page->step(milliseconds) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void corvane_key(int virtualKey, int down, int modifiers, int repeat)
{
    page->key(virtualKey, down != 0, uint32_t(modifiers), repeat != 0);
}

EMSCRIPTEN_KEEPALIVE void corvane_button(int messageType) { page->button(messageType); }

EMSCRIPTEN_KEEPALIVE void corvane_mouse_move(int motionX) { page->mouseMoved(motionX); }

EMSCRIPTEN_KEEPALIVE void corvane_resize(int width, int height, int drawableWidth, int drawableHeight)
{
    page->resized(width, height, drawableWidth, drawableHeight);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* corvane_picture() { return page->picture().data(); }
EMSCRIPTEN_KEEPALIVE int corvane_picture_width() { return page->pictureWidth(); }
EMSCRIPTEN_KEEPALIVE int corvane_picture_height() { return page->pictureHeight(); }
// 0 x, 1 y, 2 width, 3 height of the picture on the drawable area.
EMSCRIPTEN_KEEPALIVE int corvane_placement(int which) { return page->placement().at(size_t(which)); }
EMSCRIPTEN_KEEPALIVE int corvane_fullscreen_wanted() { return page->fullscreenWanted() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const uint8_t* corvane_frame_rgba()
{
    lastFrame = page->frameRgba();
    return lastFrame.data();
}
EMSCRIPTEN_KEEPALIVE int corvane_frame_width() { return page->frameWidth(); }
EMSCRIPTEN_KEEPALIVE int corvane_frame_height() { return page->frameHeight(); }
EMSCRIPTEN_KEEPALIVE int corvane_frames_drawn() { return page->framesDrawn(); }
EMSCRIPTEN_KEEPALIVE int corvane_script_done() { return page->scriptDone() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* corvane_timedemo() { return page->timedemo().c_str(); }

// corvane-world with these arguments (after the program's name); its exit code.
EMSCRIPTEN_KEEPALIVE int corvane_world_tool(const char* arguments)
{
    std::vector<std::string> words = lines(arguments);
    words.insert(words.begin(), "corvane-world");
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return corvaneWorldMain(int(words.size()), argv.data());
}
}
