/*
 * Turns the JSON values that describe a room into a RoomStyle and refuses bad ones with a message
 * that carries the value's path. The constructor parses the document, expectStyleObject checks an
 * object's field names, and readStyle reads its values. For that it sends heights through measure,
 * textures through the catalogue's check, and lights and particle systems through readers of their
 * own. Values already in the style serve as defaults, because absent fields leave them alone.
 */
#include "worldgen/LayoutJsonReader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/FileNames.h"
#include "worldgen/MaterialCatalogue.h"

namespace io {

namespace {

// Heights and positions beyond this are no honest room's.
constexpr double MaxCoordinate = 100000;

}  // namespace

LayoutJsonReader::LayoutJsonReader(const std::string& file, const platform::InputKind& kind)
    : JsonFieldReader(file, platform::pathOf(file).parent_path()), document(parseJsonFile(file, kind))
{
}

void LayoutJsonReader::expectStyleObject(const Json& value, const std::string& path,
                                         const std::vector<const char*>& more) const
{
    // These are the keys readStyle looks for. A field added there has to be listed here too, or an
    // object that uses it does not pass this check.
    std::vector<const char*> known{"floorHeight", "ceilingHeight", "walls",       "floor",  "ceiling",  "open",
                                   "ambient",     "directional",   "point",       "lights", "particles"};
    known.insert(known.end(), more.begin(), more.end());
    expectObject(value, path, {}, known);
}

double LayoutJsonReader::number(const Json& value, const std::string& path) const
{
    // The checks here count on fail throwing: the code after them uses the value as if it had
    // passed.
    if (!value.is_number()) fail(path, "expected a number, found " + describe(value));
    const double v = value.get<double>();
    // The finite test is needed beside the range test, because a NaN compares false with
    // everything and would pass the second one.
    if (!std::isfinite(v) || std::fabs(v) > MaxCoordinate) {
        fail(path, value.dump() + " is beyond +-" + std::to_string(int(MaxCoordinate)));
    }
    return v;
}

double LayoutJsonReader::measure(const Json& value, const std::string& path) const
{
    const double v = number(value, path);
    // Scaling by 16 is exact in binary floating point, so the comparison needs no tolerance: 2.5
    // gives 40 and passes, 0.1 gives about 1.6 and is refused.
    if (v * MeasureSteps != std::floor(v * MeasureSteps)) {
        fail(path, value.dump() + " is not a whole number of sixteenths: sizes, positions and heights of rooms and "
                                  "openings are multiples of 1/16 (0.0625), which every coordinate keeps exactly");
    }
    return v;
}

Point LayoutJsonReader::point(const Json& value, const std::string& path) const
{
    array(value, path, 3);
    // Coordinates go through number, not measure, so a light or a particle system may stand at a
    // position such as 0.1 that a wall may not.
    return {number(value[0], path + "[0]"), number(value[1], path + "[1]"), number(value[2], path + "[2]")};
}

std::string LayoutJsonReader::texture(const Json& value, const std::string& path) const
{
    const std::string& name = text(value, path);
    // A built-in name wins over a file and stays as it is; anything else is joined to the folder
    // of the JSON file. The resolved string is returned, so a later lookup does not depend on that
    // folder.
    const std::string resolved = MaterialCatalogue::isBuiltIn(name) ? name : platform::utf8Of(folder / name);
    const std::string problem = MaterialCatalogue::checkTexture(resolved);
    if (!problem.empty()) fail(path, problem);
    return resolved;
}

void LayoutJsonReader::readLights(const Json& value, const std::string& path, RoomStyle& style) const
{
    if (value.is_string()) {
        const std::string& which = value.get_ref<const std::string&>();
        if (which != "centre" && which != "none") fail(path, "\"" + which + "\" is not \"centre\", \"none\" or a list of [x, y, z]");
        style.centreLight = which == "centre";
        // The style may arrive with lights of its own. Each form of the field replaces them
        // instead of adding to them, and an empty list has the same effect as "none".
        style.lights.clear();
        return;
    }
    array(value, path);
    style.centreLight = false;
    style.lights.clear();
    for (size_t i = 0; i < value.size(); ++i) style.lights.push_back(point(value[i], path + "[" + std::to_string(i) + "]"));
}

ParticleSpot LayoutJsonReader::particle(const Json& value, const std::string& path, bool placed) const
{
    if (placed) {
        expectObject(value, path, {}, {"type", "height", "position"});
    } else {
        expectObject(value, path, {}, {"type", "height"});
    }
    ParticleSpot spot;
    const Json& type = field(value, path, "type");
    // A type that is not a string becomes -1 like an unknown name, so both end in the same
    // message.
    spot.type = type.is_string() ? MaterialCatalogue::particleType(type.get<std::string>()) : -1;
    if (spot.type < 0) {
        fail(path + ".type", describe(type) + " is not one of " + MaterialCatalogue::particleNames());
    }
    if (value.contains("height")) spot.height = number(value["height"], path + ".height");
    // No test of `placed` is needed here: the field check above accepts a position only for placed
    // systems.
    if (value.contains("position")) {
        spot.atCentre = false;
        spot.position = point(value["position"], path + ".position");
    }
    return spot;
}

void LayoutJsonReader::readStyle(const Json& object, const std::string& path, RoomStyle& style, bool placedParticles) const
{
    const auto has = [&](const char* key) { return object.contains(key); };
    if (has("floorHeight")) style.floorHeight = measure(object["floorHeight"], path + ".floorHeight");
    if (has("ceilingHeight")) style.ceilingHeight = measure(object["ceilingHeight"], path + ".ceilingHeight");
    // Runs even when neither height is given, against whatever the style already holds: a style
    // with its ceiling at 128 fails if the object only raises the floor to 128.
    if (style.ceilingHeight <= style.floorHeight) {
        char shown[80];
        std::snprintf(shown, sizeof shown, "%g is not above the floor (floorHeight %g)", style.ceilingHeight,
                      style.floorHeight);
        fail(path + ".ceilingHeight", shown);
    }
    if (has("walls")) style.walls = texture(object["walls"], path + ".walls");
    if (has("floor")) style.floor = texture(object["floor"], path + ".floor");
    if (has("ceiling")) style.ceiling = texture(object["ceiling"], path + ".ceiling");
    if (has("open")) style.open = boolean(object["open"], path + ".open");
    // Pairs each key with the field it fills. The first entry spells out its type because the bare
    // braces after it give the compiler nothing to deduce one from.
    for (auto [key, weight] : {std::pair<const char*, double*>{"ambient", &style.ambient},
                               {"directional", &style.directional}, {"point", &style.point}}) {
        if (!has(key)) continue;
        *weight = number(object[key], path + "." + key);
        if (*weight < 0) fail(path + "." + key, "a light weight is 0 or more, not " + object[key].dump());
    }
    if (has("lights")) readLights(object["lights"], path + ".lights", style);
    if (has("particles")) {
        const Json& list = array(object["particles"], path + ".particles");
        // A list given here replaces the systems the style came with, so an empty list removes
        // them.
        style.particles.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            style.particles.push_back(particle(list[i], path + ".particles[" + std::to_string(i) + "]", placedParticles));
        }
    }
}

}  // namespace io
