/*
 * Joins the two sources of a layout, a painted plan and a rooms description, to the layout
 * builder: both go through one helper, which appends the floor-step lines to the warnings already
 * gathered and then builds the world.
 */
#include "worldgen/RoomWorld.h"

#include "worldgen/PlanSketch.h"
#include "worldgen/RoomLayoutBuilder.h"
#include "worldgen/RoomsDescription.h"

namespace io {

namespace {

RoomWorld built(const RoomLayout& layout, std::vector<std::string> warnings)
{
    for (std::string& step : RoomLayoutBuilder::tallSteps(layout)) warnings.push_back(std::move(step));
    return {RoomLayoutBuilder::build(layout), std::move(warnings)};
}

}  // namespace

RoomWorld RoomWorld::fromPlan(const std::string& pngPath, const SketchLegend& legend, int32_t cell)
{
    PlanSketch::Sketched sketched = PlanSketch::sketch(pngPath, legend, cell);
    return built(sketched.layout, std::move(sketched.warnings));
}

RoomWorld RoomWorld::fromRooms(const std::string& jsonPath) { return built(RoomsDescription::read(jsonPath), {}); }

}  // namespace io
