#pragma once

#include <string>
#include <vector>

class Canvas3D;

namespace golden {

// The frame buffer as rows of red, green, blue.
std::vector<uint8_t> frameRgb(const Canvas3D& canvas);

// Compares the frame with tests/data/golden/NAME.png byte for byte. With
// CORVANE_UPDATE_GOLDEN=1 in the environment the picture is written instead
// (after an intended change; look at it before committing). On a mismatch the
// frame is saved in the test's temporary folder for a look.
void expectFrameMatches(const std::string& name, const Canvas3D& canvas);

}  // namespace golden
