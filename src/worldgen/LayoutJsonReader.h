#pragma once

#include <string>
#include <vector>

#include "worldgen/RoomLayout.h"
#include "worldjson/JsonFieldReader.h"

namespace io {

// Reads the JSON files that describe rooms (a sketch's legend, a rooms
// description), with the path of every value at hand for its messages.
// PNG names are taken relative to the file's folder.
// Every message is one line naming the file, the field
// (colours["#ff8000"].ceilingHeight) and what is wrong (a WorldJsonError).
class LayoutJsonReader : public JsonFieldReader {
public:
    // Parses the file, a legend or a rooms description; throws when it cannot be read or parsed.
    LayoutJsonReader(const std::string& file, const platform::InputKind& kind);

    const Json& root() const { return document; }

    // A number within +-100000: no honest room's heights and positions lie beyond.
    double number(const Json& value, const std::string& path) const;
    Point point(const Json& value, const std::string& path) const;  // [x, y, z]
    // A number that places geometry (a room's size, position and heights, an
    // opening's): a multiple of 1/MeasureSteps. Such values, their sums and
    // the halves the builder takes stay exact in double and in the engine's
    // single precision up to +-100000, so walls meet their portals exactly
    // and no piece of a face is a sliver; other fractions are refused.
    double measure(const Json& value, const std::string& path) const;
    static constexpr double MeasureSteps = 16;

    // The fields a room's look is described with, wherever they are given
    // (a legend's colour, a room of a description): heights, textures, open
    // to the sky, light weights and lights, particle systems; changes only
    // the fields present. `placedParticles` allows a system's "position".
    void readStyle(const Json& object, const std::string& path, RoomStyle& style, bool placedParticles) const;
    // An object whose fields are readStyle's and `more`.
    void expectStyleObject(const Json& value, const std::string& path, const std::vector<const char*>& more) const;

private:
    std::string texture(const Json& value, const std::string& path) const;
    void readLights(const Json& value, const std::string& path, RoomStyle& style) const;
    ParticleSpot particle(const Json& value, const std::string& path, bool placed) const;

    Json document;
};

}  // namespace io
