#pragma once

#include <cstdint>
#include <string>

class Canvas3D;

namespace host {

// Where screenshots go: $XDG_PICTURES_DIR, else ~/Pictures (on Windows the
// user's Pictures folder), else the working folder (each only when it is an
// existing folder).
std::string screenshotFolder();

// Writes the canvas's frame (its whole frame buffer, not the window around
// it) as an RGB PNG named corvane-YYYYMMDD-HHMMSS.png in the folder, with
// -2, -3 ... added when that name is taken. The file's path, or empty with
// the reason in problem.
std::string saveScreenshot(const Canvas3D& canvas, const std::string& folder, std::string& problem);

}  // namespace host
