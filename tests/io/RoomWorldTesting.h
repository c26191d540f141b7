#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace iotest {

// What the checks of worlds built from rooms look at.

// A plan painted with one letter per pixel: '.' white rock, 'R' red, 'G'
// green, 'Y' yellow, 'P' purple, 'B' pure blue (a courtyard), 'D' orange;
// rows top first. As an RGB PNG, or an indexed one with a palette.
void writePlan(const std::string& path, const std::vector<std::string>& rows, bool indexed = false);

// Every portal into a zone of the world, as (zone id, target zone id).
std::set<std::pair<int32_t, int32_t>> portalPairs(const io::WorldDescription& world);
// Whether some portal leads into the sky's zone.
bool opensToSky(const io::WorldDescription& world);

// The check's findings of severity error: what the engine would refuse or
// draw wrongly (warnings, such as a sky that is never drawn, are left out).
std::vector<std::string> errorFindings(const io::WorldDescription& world);

// That `read` throws a std::runtime_error whose message is one line
// starting with `start` and holding `what`.
void expectRefusal(const std::function<void()>& read, const std::string& start, const std::string& what);

// Pixels of the first frame that nothing was drawn on (the frame buffer is
// filled with a colour no texture has before the frame is rendered).
size_t unpaintedPixels(const io::WorldDescription& world, const std::string& folder);

}  // namespace iotest
