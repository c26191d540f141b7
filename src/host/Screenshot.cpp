/*
 * Saves the canvas's frame under a name built from the local time. saveScreenshot checks that
 * there is a frame, asks freeName for an unused path, then converts and writes the picture,
 * turning PNG and memory failures into text in problem.
 */
#include "host/Screenshot.h"

#include <ctime>
#include <filesystem>
#include <new>

#include "engine/Canvas3D.h"
#include "picture/FrameRgb.h"
#include "picture/Png.h"
#include "platform/FileNames.h"

namespace host {

namespace {

std::string freeName(const std::string& folder)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);   // the same, with its arguments the other way round
#else
    localtime_r(&now, &local);
#endif
    // The stamp takes 8 + 1 + 6 = 15 characters and a terminating null, well within 32.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = folder + "/corvane-" + stamp;
    std::string path = base + ".png";
    std::error_code ignored;
    // A second picture within the same second gets -2, a third -3. If the lookup itself fails,
    // exists returns false and the loop ends with the current name.
    for (int number = 2; std::filesystem::exists(platform::pathOf(path), ignored); ++number) {
        path = base + "-" + std::to_string(number) + ".png";
    }
    return path;
}

}  // namespace

std::string saveScreenshot(const Canvas3D& canvas, const std::string& folder, std::string& problem)
{
    if (canvas.framePixels() == nullptr) {
        problem = "no frame yet";
        return "";
    }
    const std::string path = freeName(folder);
    try {
        io::writeRgbPng(path, canvas.width, canvas.height, io::frameRgb(canvas));
    } catch (const io::PngError& error) {
        problem = error.what();
        return "";
    } catch (const std::bad_alloc&) {
        problem = "out of memory for a " + std::to_string(canvas.width) + " x " + std::to_string(canvas.height) +
                  " picture";
        return "";
    }
    return path;
}

}  // namespace host
