#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "picture/Png.h"
#include "platform/InputFile.h"
#include "worldfile/WorldDescription.h"

namespace io {

// Members keep the order they are written in: a dump lists fields in file order.
using Json = nlohmann::ordered_json;

// A description that cannot be built or dumped. The message names the file,
// the JSON path (zones[3].tiles[7].corners) and what is wrong.
class WorldJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The readable form of a world file: one JSON document whose members map one
// to one onto the file's sections, with every texture, sprite and the font as
// PNG files beside it (docs/world-format.md). dumpWorld(readWorld(f)) followed
// by buildWorld gives back f byte for byte.

// Writes jsonPath and, in its folder, STEM-texture-NNN.png, STEM-sprite-NNN.png
// and STEM-font.png (STEM: the JSON file's name without its extension).
void dumpWorld(const WorldDescription& world, const std::string& jsonPath);

// Reads jsonPath and the PNGs it names (relative to its folder). Indexed PNGs
// keep palette and indices; true-colour PNGs are quantised to 256 colours.
WorldDescription buildWorld(const std::string& jsonPath);

// A PNG read with PngRead::KeepIndexed as a texture: an indexed one keeps its
// palette and indices; a true-colour one is quantised to 256 colours, or to
// the 255 beside `transparentKey` (0..255), which takes the pixels whose
// alpha is below 128.
TextureRecord textureFromPicture(const PngPicture& picture, int32_t transparentKey);

// Where in a JSON text a problem lies ("line 2, column 18") and what it is,
// in words a world maker reads without knowing the parser.
struct JsonSyntaxProblem {
    std::string where, what;
};
class JsonSyntaxError : public std::runtime_error {
public:
    explicit JsonSyntaxError(JsonSyntaxProblem problem)
        : std::runtime_error(problem.where + ": " + problem.what), problem(std::move(problem))
    {
    }
    JsonSyntaxProblem problem;
};

// The most arrays and objects a JSON file of ours may nest in one another.
// The deepest description nests 5; a document nested a million deep would
// end the stack of whatever recurses over it.
constexpr size_t MaxJsonDepth = 100;

// The JSON document in `text`. Objects of any number of fields are read in
// time linear in them. A syntax error, nesting past MaxJsonDepth and a number
// beyond the double's range throw JsonSyntaxError.
Json parseJsonText(const std::string& text);

// The JSON document in a file of `kind` (its size bounded, platform/InputFile.h).
// A syntax error is reported as "FILE: line L, column C: not valid JSON: ...".
Json parseJsonFile(const std::string& path, const platform::InputKind& kind);

// The text of a JSON file of `kind`; a folder, a device, a file past the
// kind's size or one that cannot be opened throws.
std::string readJsonText(const std::string& path, const platform::InputKind& kind);
// The problem the parser reports after reading `charactersRead` characters
// (the offending one included), with the parser's own message.
JsonSyntaxProblem jsonSyntaxProblem(const std::string& text, size_t charactersRead, const std::string& message);

// A float64 field as JSON: finite values as numbers (written so that they read
// back to the same bits), infinities as "inf" / "-inf", the default quiet NaN
// as "nan" and every other NaN as "nan:0x" followed by its 16 hex digits.
Json encodeDouble(double value);
// The inverse; false for anything else. Whole JSON numbers are accepted too.
bool decodeDouble(const Json& value, double& out);

}  // namespace io
