/*
 * Turns a rendered canvas into RGB bytes and either stores them as the reference PNG or counts the
 * pixels that differ from it, reporting through GoogleTest.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Canvas3D.h"
#include "picture/FrameRgb.h"
#include "picture/Png.h"

namespace golden {

std::vector<uint8_t> frameRgb(const Canvas3D& canvas)
{
    return io::frameRgb(canvas);
}

void expectFrameMatches(const std::string& name, const Canvas3D& canvas)
{
    const std::string path = std::string(CORVANE_SOURCE_DIR) + "/tests/data/golden/" + name + ".png";
    const std::vector<uint8_t> actual = frameRgb(canvas);
    const char* update = std::getenv("CORVANE_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the reference; unset, empty or "true" still compares.
    if (update && std::string(update) == "1") {
        io::writeRgbPng(path, canvas.width, canvas.height, actual);
        return;
    }
    io::PngPicture expected;
    try {
        expected = io::readPng(path, io::PngRead::Rgb);
    } catch (const std::exception& e) {
        // FAIL also returns from this void function, so an unread picture never reaches the checks
        // below.
        FAIL() << e.what() << " (regenerate with CORVANE_UPDATE_GOLDEN=1)";
    }
    // Equal sizes must be established first, since the loop indexes the expected pixels by the
    // actual frame's length.
    ASSERT_EQ(expected.width, canvas.width);
    ASSERT_EQ(expected.height, canvas.height);
    size_t differing = 0;
    // One step is one pixel, so a pixel wrong in all three channels counts once.
    for (size_t i = 0; i < actual.size(); i += 3) {
        if (actual[i] != expected.pixels[i] || actual[i + 1] != expected.pixels[i + 1] ||
            actual[i + 2] != expected.pixels[i + 2]) {
            ++differing;
        }
    }
    if (differing) {
        const std::string saved = testing::TempDir() + name + "-actual.png";
        io::writeRgbPng(saved, canvas.width, canvas.height, actual);
        ADD_FAILURE() << name << ": " << differing << " pixels differ from " << path << "; this frame: " << saved;
    }
}

}  // namespace golden
