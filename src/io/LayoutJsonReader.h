#pragma once

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "io/RoomLayout.h"
#include "io/WorldJson.h"

namespace io {

// A legend or a rooms description that cannot be read; the message is one
// line naming the file, the field (colours["#ff8000"].ceilingHeight) and
// what is wrong.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the JSON files that describe rooms (a sketch's legend, a rooms
// description), with the path of every value at hand for its messages.
// PNG names are taken relative to the file's folder.
class LayoutJsonReader {
public:
    // Parses the file; throws LayoutError when it cannot be read or parsed.
    explicit LayoutJsonReader(const std::string& file);

    const Json& root() const { return document; }

    [[noreturn]] void fail(const std::string& path, const std::string& what) const;
    // An object whose fields are all among `known` and `more`.
    void expectObject(const Json& value, const std::string& path, std::initializer_list<const char*> known,
                      std::initializer_list<const char*> more = {}) const;
    const Json& field(const Json& object, const std::string& path, const char* key) const;  // a required one
    double number(const Json& value, const std::string& path) const;
    const std::string& text(const Json& value, const std::string& path) const;
    bool boolean(const Json& value, const std::string& path) const;
    const Json& array(const Json& value, const std::string& path, size_t wantedSize = 0) const;
    Point point(const Json& value, const std::string& path) const;  // [x, y, z]

    // The fields a room's look is described with, wherever they are given
    // (a legend's colour, a room of a description): heights, textures, open
    // to the sky, light weights and lights, particle systems; changes only
    // the fields present. `placedParticles` allows a system's "position".
    void readStyle(const Json& object, const std::string& path, RoomStyle& style, bool placedParticles) const;
    // An object whose fields are readStyle's and `more`.
    void expectStyleObject(const Json& value, const std::string& path, std::initializer_list<const char*> more) const;

private:
    std::string texture(const Json& value, const std::string& path) const;
    void readLights(const Json& value, const std::string& path, RoomStyle& style) const;
    ParticleSpot particle(const Json& value, const std::string& path, bool placed) const;

    std::string file;
    std::filesystem::path folder;
    Json document;
};

}  // namespace io
