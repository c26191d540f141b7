#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "worldfile/WorldDescription.h"

namespace io {

// A picture of the world seen from above: x to the right, z up the picture.
// Floors filled in their zone's colour (the colour it was painted in, for a
// world made from a painted plan) with the zone's id at their middle, those
// open to the sky hatched in sky blue, walls as light grey lines, portals orange,
// point lights as yellow dots, particle systems as magenta crosses, the camera
// as a red dot with a white line along its view direction. Below the drawing a
// legend of these and a scale bar in world units. The drawing's longer side is
// scaled to maxSize pixels.
struct PlanImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // rows top first, 3 bytes per pixel
};

struct PlanView {
    int32_t maxSize = 1024;
    // Draw this zone (by id) as large as the picture, dimming what lies around it.
    std::optional<int32_t> zone;
};

PlanImage drawPlan(const WorldDescription& world, const PlanView& view = {});

bool hasZone(const WorldDescription& world, int32_t id);


// The colours of the plan, for its legend and its tests.
namespace planColour {
constexpr uint8_t Background[3] = {24, 24, 28};
constexpr uint8_t Wall[3] = {220, 220, 220};
constexpr uint8_t Portal[3] = {255, 140, 0};
constexpr uint8_t Light[3] = {255, 230, 60};
constexpr uint8_t System[3] = {255, 60, 255};
constexpr uint8_t Camera[3] = {230, 40, 40};
constexpr uint8_t Direction[3] = {255, 255, 255};
constexpr uint8_t SkyHatch[3] = {150, 200, 255};
constexpr uint8_t Text[3] = {240, 240, 240};
constexpr uint8_t LegendBackground[3] = {40, 40, 46};
// The fill of the zone at position index of the zone list.
void zone(size_t index, uint8_t out[3]);
}  // namespace planColour

}  // namespace io
