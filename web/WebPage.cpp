/*
 * Runs one engine session at a time for the page, either a scripted rendering or the interactive
 * host on a WebWindow. open vets the file and the options, drops the old Session and has start
 * build the next one; step then advances it and tells whether there is a new picture. Input and
 * picture methods test both the session and its window, since a scripted session has no window and
 * a failed open can leave no session at all. The frame count and timedemo text live in the page
 * rather than the Session, so open clears them itself.
 */
#include "WebPage.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "FrameOutput.h"
#include "RenderRun.h"
#include "cli/CommandLine.h"
#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "host/Host.h"
#include "picture/FrameRgb.h"
#include "platform/web/WebWindow.h"
#include "render/Renderer.h"
#include "worldfile/WorldReader.h"

namespace {

// Scripted frames drawn per animation frame stop after this much time, so
// the page stays responsive while a long script runs.
constexpr double ScriptBudgetMilliseconds = 12.0;

}  // namespace

// Everything of one world, made and dropped together: the engine is one
// instance per process, so the next world's starts only after this is gone.
struct WebPage::Session {
    // The host was built on the window, the canvas and the settings, so it goes first. Left to the
    // default reverse order, settings, declared after host, would be destroyed before it.
    ~Session()
    {
        host.reset();
        window.reset();
        canvas.reset();
    }

    // Set only for a scripted run with a virtual clock. Being declared first, it is destroyed
    // last, after the engine.
    std::optional<platform::ScopedVirtualClock> clock;
    std::unique_ptr<Canvas3D> canvas;
    // Null in a scripted session, which is how the rest of the class tells the two ways of running
    // apart.
    std::unique_ptr<platform::WebWindow> window;
    std::unique_ptr<host::Host> host;
    host::Settings settings;
    std::unique_ptr<FrameOutput> output;
    std::optional<RenderRun> run;
};

WebPage::WebPage(bool scripted, std::vector<std::string> arguments)
    : scripted(scripted), arguments(std::move(arguments))
{
}

// Defined here because deleting a Session needs its complete type, which the header only declares.
WebPage::~WebPage() = default;

// Puts the world's path ahead of the page's arguments and parses them as the matching program's
// command line. It runs on every open, and a thread count of 0 counts as failure.
bool WebPage::parseArguments(const std::string& path)
{
    std::vector<std::string> line{path};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::string error;
    const char* program = scripted ? "corvane-render" : "corvane";
    const bool parsed = scripted ? parseRenderOptions(line, renderOptions, error)
                                 : host::parseHostOptions(line, hostOptions, error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n", cli::errorLine(program, error).c_str());
        return false;
    }
    threads = cli::threadsToUse(program, scripted ? renderOptions.threads : hostOptions.threads);
    return threads != 0;
}

bool WebPage::open(const std::string& path)
{
    // A file the reader refuses never reaches the engine, so the world
    // running goes on as it was.
    try {
        // The result is dropped; this call serves only as a check that throws on a bad file.
        io::readWorldFile(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvane: %s\n", e.what());
        return false;
    }
    if (!parseArguments(path)) {
        return false;
    }
    // Must come before start: assigning the new session directly would build it while the old
    // engine still exists.
    session.reset();
    drawn = 0;
    timedemoText.clear();
    session = start(path);
    if (session) {
        runningPath = path;
        return true;
    }
    // What the reader took and the engine refused: the last world again.
    if (!runningPath.empty()) {
        // The earlier world starts afresh from its first frame, not from where it was. The caller
        // still gets false, because the world it asked for is not the one running.
        session = start(runningPath);
    }
    return false;
}

// Returns null on failure; the half-built session is then torn down by its destructor, so each
// early return needs no cleanup.
std::unique_ptr<WebPage::Session> WebPage::start(const std::string& path)
{
    auto s = std::make_unique<Session>();
    if (scripted && renderOptions.virtualClock) {
        s->clock.emplace();
        setUpVirtualClock(**s->clock, renderOptions);
    }
    s->canvas.reset(Canvas3D::instance());
    if (!s->canvas) {
        std::fprintf(stderr, "corvane: out of memory for the engine\n");
        return nullptr;
    }
    s->canvas->engine->setThreads(threads);
    if (scripted) {
        s->canvas->engine->renderer->setReference(renderOptions.reference);
        if (!s->canvas->loadWorld(path.c_str())) {
            return nullptr;   // the loader has said why
        }
        if (!s->canvas->setViewport(renderOptions.width, renderOptions.height, renderOptions.width,
                                    renderOptions.height)) {
            std::fprintf(stderr, "corvane-render: out of memory for the frame and depth buffers\n");
            return nullptr;
        }
        s->output = std::make_unique<FrameOutput>(std::string());
        s->run.emplace(RenderRun{renderOptions, *s->canvas, s->clock ? &**s->clock : nullptr, {}});
        if (renderOptions.timedemo) {
            // Drawn on the canvas directly and not through run, so drawn stays at 0 and the script
            // still begins at its first frame.
            s->canvas->renderFrame();   // warm-up, as corvane-render's: surfaces built, caches filled
        }
        return s;
    }
    const bool threadsAskedFor = hostOptions.threads.has_value();
    s->settings.window = hostOptions.window;
    // The settings carry a count only when the options named one, and 0 otherwise, although the
    // engine has been given threads in either case.
    s->settings.frameThreads = threadsAskedFor ? threads : 0;
    s->window = std::make_unique<platform::WebWindow>();
    s->host = std::make_unique<host::Host>(*s->canvas, *s->window, hostOptions, s->settings);
    if (!s->host->openDisplay() || !s->canvas->loadWorld(path.c_str())) {
        return nullptr;
    }
    // The page may have reported its size before this window existed, so the last known size, or
    // the 640 by 400 default, is posted before the host starts.
    s->window->postResize(clientWidth, clientHeight, drawableWidth, drawableHeight);
    if (!s->host->start()) {
        return nullptr;
    }
    return s;
}

bool WebPage::step(double milliseconds)
{
    if (!session) {
        return false;
    }
    if (scripted) {
        // Once the script has finished nothing more is drawn, and the last picture stays.
        if (scriptDone()) {
            return false;
        }
        renderScripted();
        return true;
    }
    // The window's time moves first, so that the host's step works with this animation frame's
    // time.
    session->window->advanceTo(milliseconds);
    session->host->step();
    if (!session->window->takePainted()) {
        return false;
    }
    ++drawn;
    return true;
}

void WebPage::renderScripted()
{
    const auto started = std::chrono::steady_clock::now();
    // Testing the time after drawing guarantees progress: a 20 ms frame still gets drawn, one per
    // call. With 5 ms frames, three are drawn, as the check passes at 5 and 10 ms and stops at 15.
    do {
        session->run->renderOne(drawn, *session->output);
        ++drawn;
    } while (drawn < renderOptions.frames &&
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() <
                 ScriptBudgetMilliseconds);
    // Copied once per batch, so the page sees only the batch's last frame.
    scriptedPicture = frameRgba();
    // True only in the batch that draws the final frame, since step stops calling afterwards; the
    // line is therefore printed once per opened world.
    if (scriptDone() && renderOptions.timedemo) {
        timedemoText = timedemoLine(session->run->frameSeconds);
        std::fprintf(stderr, "%s\n", timedemoText.c_str());
    }
}

void WebPage::key(int32_t virtualKey, bool down, uint32_t modifiers, bool repeat)
{
    if (session && session->window) {
        session->window->postKey(virtualKey, down, modifiers, repeat);
    }
}

void WebPage::button(int32_t type)
{
    if (session && session->window) {
        session->window->postButton(platform::MessageType(type));
    }
}

void WebPage::mouseMoved(int32_t motionX)
{
    if (session && session->window) {
        session->window->postMouseMove(motionX);
    }
}

void WebPage::resized(int32_t width, int32_t height, int32_t drawableW, int32_t drawableH)
{
    // Kept even when there is no window, for start to post later and for placement to use in a
    // scripted run.
    clientWidth = width;
    clientHeight = height;
    drawableWidth = drawableW;
    drawableHeight = drawableH;
    if (session && session->window) {
        session->window->postResize(width, height, drawableW, drawableH);
    }
}

const std::vector<uint8_t>& WebPage::picture() const
{
    return session && session->window ? session->window->rgba() : scriptedPicture;
}

int32_t WebPage::pictureWidth() const
{
    return session && session->window ? session->window->pictureWidth() : frameWidth();
}

int32_t WebPage::pictureHeight() const
{
    return session && session->window ? session->window->pictureHeight() : frameHeight();
}

// A scripted run shows its frame as the window would under Fit.
std::vector<int32_t> WebPage::placement() const
{
    const platform::Rect r = session && session->window
                                 ? session->window->placement()
                                 : platform::letterbox(platform::ScaleMode::Fit, drawableWidth, drawableHeight,
                                                       frameWidth(), frameHeight());
    return {r.x, r.y, r.width, r.height};
}

bool WebPage::fullscreenWanted() const
{
    return session && session->window && session->window->fullscreenWanted();
}

std::vector<uint8_t> WebPage::frameRgba() const
{
    if (!session || !session->canvas->pixels) {
        return {};
    }
    const std::vector<uint8_t> rgb = io::frameRgb(*session->canvas);
    // Three bytes a pixel become four, so 6 bytes of RGB give 8 of RGBA, with alpha always 255 for
    // an opaque picture.
    std::vector<uint8_t> rgba(rgb.size() / 3 * 4);
    for (size_t p = 0, q = 0; p < rgb.size(); p += 3, q += 4) {
        rgba[q] = rgb[p];
        rgba[q + 1] = rgb[p + 1];
        rgba[q + 2] = rgb[p + 2];
        rgba[q + 3] = 255;
    }
    return rgba;
}

int32_t WebPage::frameWidth() const
{
    return session ? session->canvas->width : 0;
}

int32_t WebPage::frameHeight() const
{
    return session ? session->canvas->height : 0;
}
