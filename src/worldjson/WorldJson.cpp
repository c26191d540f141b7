/*
 * Writes a world as readable JSON with its pictures as PNG files beside it, and converts doubles
 * to and from a JSON form that keeps infinities and NaN bits. dumpWorld checks the output paths,
 * then has the document built, which writes the PNGs as a side effect, then prints the tree and
 * writes the JSON last. PictureNames is shared by the check and the build, so both speak of the
 * same files.
 */
#include "worldjson/WorldJson.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "picture/Png.h"
#include "platform/FileNames.h"
#include "platform/OutputFile.h"

namespace io {

using json = Json;

namespace {

// A quiet NaN with a clear sign bit and no further payload. This pattern is written as plain nan;
// NaNs with other bits carry them in the text.
constexpr uint64_t DefaultNanBits = 0x7FF8000000000000ull;

std::string hexBytes(const uint8_t* data, size_t count)
{
    // Two lowercase digits per byte, high half first: the bytes 0x0b 0x2b become 0b2b.
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

json vec3(const std::array<double, 3>& v) { return json::array({encodeDouble(v[0]), encodeDouble(v[1]), encodeDouble(v[2])}); }

// The picture files of one dump: STEM-KIND-NNN.png beside the JSON.
class PictureNames {
public:
    explicit PictureNames(const std::string& jsonPath)
        : folder(platform::pathOf(jsonPath).parent_path()),
          stem(platform::utf8Of(platform::pathOf(jsonPath).stem()))
    {
    }
    // Numbers are padded to three digits so that files sort by index up to 999: for world.json,
    // texture 7 is world-texture-007.png. A larger index simply takes more digits.
    std::string name(const char* kind, size_t index) const
    {
        char number[16];
        std::snprintf(number, sizeof number, "%03zu", index);
        return stem + "-" + kind + "-" + number + ".png";
    }
    std::string fontName() const { return stem + "-font.png"; }
    // The PNGs a dump of the world writes: one per picture with pixels.
    std::vector<std::string> all(const WorldDescription& world) const
    {
        // The conditions here must match those in texture() and sprite(), which write a PNG
        // exactly when there are pixels. If they drift apart, dumpWorld writes a picture whose
        // path was not checked, or checks one that is never written.
        std::vector<std::string> out;
        for (size_t i = 0; i < world.textures.size(); ++i) {
            if (!world.textures[i].pixels.empty()) out.push_back(name("texture", i));
        }
        for (size_t i = 0; i < world.sprites.size(); ++i) {
            if (!world.sprites[i].pixels.empty()) out.push_back(name("sprite", i));
        }
        if (!world.font.pixels.empty()) out.push_back(fontName());
        return out;
    }
    // For a JSON path without a folder part, folder is empty and the result is the bare picture
    // name.
    std::string pathOf(const std::string& name) const { return platform::utf8Of(folder / platform::pathOf(name)); }

private:
    std::filesystem::path folder;
    std::string stem;
};

// Makes sure the pixel data fits the stated size before a PNG writer is given both. A 4 by 4
// texture needs 16 bytes, a sprite of that size 64. A size with a zero side and no pixels passes.
void requirePixels(size_t have, int64_t want, const std::string& what)
{
    if (int64_t(have) != want) {
        throw WorldJsonError(what + ": " + std::to_string(have) + " pixel bytes, its size needs " +
                             std::to_string(want));
    }
}

// A picture without pixels has no PNG (a PNG cannot be empty): its size and,
// for a texture, its palette stay in the JSON.
json texture(const TextureRecord& t, const std::string& pngName, const PictureNames& names, const std::string& what)
{
    json out = json::object();
    out["width"] = t.width;
    out["height"] = t.height;
    out["transparentKey"] = t.transparentKey;
    // The product is taken in 64 bits, so large sides do not overflow a 32-bit int before the
    // comparison.
    requirePixels(t.pixels.size(), int64_t(t.width) * t.height, what);
    if (t.pixels.empty()) {
        out["png"] = nullptr;
        // Without a PNG to hold the palette, the JSON is the one place left for it, as hex text.
        out["palette"] = hexBytes(t.palette.data(), t.palette.size());
    } else {
        writeIndexedPng(names.pathOf(pngName), t.width, t.height, t.palette, t.pixels, t.transparentKey);
        out["png"] = pngName;
    }
    return out;
}

json sprite(const SpriteRecord& s, const std::string& pngName, const PictureNames& names, const std::string& what)
{
    json out = json::object();
    out["width"] = s.width;
    out["height"] = s.height;
    requirePixels(s.pixels.size(), int64_t(s.width) * s.height * 4, what);
    if (s.pixels.empty()) {
        out["png"] = nullptr;
        return out;
    }
    // The file keeps (alpha, red, green, blue); PNG wants (red, green, blue, alpha).
    std::vector<uint8_t> rgba(s.pixels.size());
    // Stepping by four stays inside the buffer because requirePixels has made the size a multiple
    // of four. Stored bytes 255, 200, 10, 0 come out as 200, 10, 0, 255.
    for (size_t p = 0; p < rgba.size(); p += 4) {
        rgba[p] = s.pixels[p + 1];
        rgba[p + 1] = s.pixels[p + 2];
        rgba[p + 2] = s.pixels[p + 3];
        rgba[p + 3] = s.pixels[p];
    }
    writeRgbaPng(names.pathOf(pngName), s.width, s.height, rgba);
    out["png"] = pngName;
    return out;
}

json tile(const TileRecord& t)
{
    json corners = json::array();
    for (const CornerRecord& c : t.corners) {
        // Position first, then texture coordinates: five plain values, which print() keeps on one
        // line per corner.
        corners.push_back(
            json::array({encodeDouble(c.x), encodeDouble(c.y), encodeDouble(c.z), encodeDouble(c.u), encodeDouble(c.v)}));
    }
    return {{"type", t.type},
            {"material", t.material},
            {"zoneId", t.zoneId},
            {"targetZoneId", t.targetZoneId},
            {"scrollDirection", t.scrollDirection},
            {"animation", t.animation},
            {"corners", corners}};
}

json zones(const WorldDescription& world)
{
    json out = json::array();
    for (const ZoneRecord& zone : world.zones) {
        json tiles = json::array();
        for (const TileRecord& t : zone.tiles) {
            tiles.push_back(tile(t));
        }
        out.push_back({{"id", zone.id}, {"tiles", tiles}});
    }
    return out;
}

json lightZones(const WorldDescription& world)
{
    json out = json::array();
    for (const LightZoneRecord& zone : world.lightZones) {
        json lights = json::array();
        for (const auto& light : zone.lights) {
            lights.push_back(vec3(light));
        }
        out.push_back({{"zoneId", zone.zoneId},
                       {"ambientWeight", encodeDouble(zone.ambientWeight)},
                       {"directionalWeight", encodeDouble(zone.directionalWeight)},
                       {"pointWeight", encodeDouble(zone.pointWeight)},
                       {"lights", lights}});
    }
    return out;
}

json skyBox(const SkyBoxRecord& sky)
{
    // The record holds the faces by slot number; the names written here fix which slot is which,
    // so the order of the indices must not change.
    const auto& m = sky.materials;
    return {{"skyZoneId", sky.skyZoneId},
            {"materials",
             {{"left", m[0]}, {"front", m[1]}, {"down", m[2]}, {"top", m[3]}, {"right", m[4]}, {"back", m[5]}}}};
}

json animations(const WorldDescription& world)
{
    json out = json::array();
    for (const AnimationRecord& a : world.animations) {
        out.push_back({{"id", a.id},
                       {"linkedIndex", a.linkedIndex},
                       {"step", {a.stepX, a.stepY, a.stepZ}},
                       {"range", a.range},
                       {"mode", a.mode},
                       {"active", a.active}});
    }
    return out;
}

json systems(const WorldDescription& world)
{
    json out = json::array();
    for (const ParticleSystemRecord& s : world.systems) {
        out.push_back({{"zoneId", s.zoneId}, {"type", s.type}, {"origin", vec3(s.origin)}, {"sprites", s.sprites}});
    }
    return out;
}

// Building the tree is not free of side effects: texture() and sprite() write their PNGs on the
// way, so the paths must have been checked before this is called. The error labels, such as
// textures[3], use the same index as the picture's file name.
json document(const WorldDescription& world, const PictureNames& names)
{
    json textures = json::array();
    for (size_t i = 0; i < world.textures.size(); ++i) {
        textures.push_back(texture(world.textures[i], names.name("texture", i), names, "textures[" + std::to_string(i) + "]"));
    }
    json materials = json::array();
    for (const MaterialRecord& m : world.materials) {
        materials.push_back({{"id", m.id}, {"frames", m.frames}});
    }
    json sprites = json::array();
    for (size_t i = 0; i < world.sprites.size(); ++i) {
        sprites.push_back(sprite(world.sprites[i], names.name("sprite", i), names, "sprites[" + std::to_string(i) + "]"));
    }
    const CameraRecord& c = world.camera;
    json out = {{"magic", world.magic},
                {"version", world.version},
                {"textures", textures},
                {"materials", materials},
                {"zones", zones(world)},
                {"camera",
                 {{"zone", c.zone}, {"eyeHeight", c.eyeHeight}, {"position", vec3(c.position)}, {"direction", vec3(c.direction)}}},
                {"lightZones", lightZones(world)},
                {"skyBox", skyBox(world.skyBox)},
                {"animations", animations(world)},
                {"sprites", sprites},
                {"particleSystems", systems(world)},
                {"font", texture(world.font, names.fontName(), names, "font")}};
    // The field appears only when there are such bytes, so its absence means none.
    if (!world.trailingBytes.empty()) {
        out["trailingBytes"] = hexBytes(world.trailingBytes.data(), world.trailingBytes.size());
    }
    return out;
}

// Looks one level down, which is enough: an array with no array or object directly inside it holds
// nothing nested. A list of lights is therefore not flat, but each light in it is.
bool isFlat(const json& value)
{
    for (const json& element : value) {
        if (element.is_structured()) {
            return false;
        }
    }
    return true;
}

// Objects one member per line, arrays of plain values (corners, positions,
// frame lists) on one line: a world stays readable and diffable.
void print(std::string& out, const json& value, int depth)
{
    // Members sit one level deeper than the bracket that closes them: at depth 1 they are indented
    // by four spaces and the closing bracket by two.
    const std::string indent(size_t(depth + 1) * 2, ' ');
    const std::string closing(size_t(depth) * 2, ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Dumping the key as a JSON string adds the quotes and escapes any special characters
            // in it.
            out += (first ? "" : ",\n") + indent + json(it.key()).dump() + ": ";
            print(out, it.value(), depth + 1);
            first = false;
        }
        out += "\n" + closing + "}";
    } else if (value.is_array() && !value.empty()) {
        const bool flat = isFlat(value);
        out += flat ? "[" : "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += i == 0 ? "" : (flat ? ", " : ",\n");
            out += flat ? "" : indent;
            print(out, value[i], depth + 1);
        }
        out += flat ? "]" : "\n" + closing + "]";
    } else {
        // Plain values end the recursion here, and so do empty containers, which print as {} or []
        // without a line break inside.
        out += value.dump();
    }
}

}  // namespace

// JSON has no number for infinity or NaN, so those become strings that decodeDouble reads back;
// finite values stay numbers.
json encodeDouble(double value)
{
    if (std::isfinite(value)) {
        return value;
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    uint64_t bits;
    // Copying the bytes gives the exact bit pattern, which no comparison of values could, since a
    // NaN is unequal even to itself. With the sign bit set on the default pattern, the text is
    // nan:0xfff8000000000000.
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == DefaultNanBits) {
        return "nan";
    }
    char text[32];
    std::snprintf(text, sizeof text, "nan:0x%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// Returns false for anything encodeDouble could not mean. Callers must then ignore out: it is
// mostly left untouched, but a hex text that names an ordinary number has already been copied into
// it.
bool decodeDouble(const json& value, double& out)
{
    if (value.is_number()) {
        out = value.get<double>();
        return true;
    }
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "inf" || text == "-inf") {
        out = text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    uint64_t bits = DefaultNanBits;
    // Six characters of prefix and exactly sixteen hex digits make 22, which fills all 64 bits and
    // pushes none out in the shifts below.
    if (text.rfind("nan:0x", 0) == 0 && text.size() == 22) {
        bits = 0;
        for (size_t i = 6; i < text.size(); ++i) {
            const char c = text[i];
            // Lowercase digits only, as encodeDouble writes them; an uppercase A gives -1 and the
            // text is refused.
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) {
                return false;
            }
            bits = bits << 4 | uint64_t(digit);
        }
    } else if (text != "nan") {
        return false;
    }
    std::memcpy(&out, &bits, sizeof out);
    // For example, nan:0x3ff0000000000000 holds the bits of 1.0 and is refused here.
    return std::isnan(out);  // "nan:0x" must still name a NaN
}

void dumpWorld(const WorldDescription& world, const std::string& jsonPath)
{
    const PictureNames names(jsonPath);
    // Every file of the dump is checked before the first is written: one of
    // them may be the world being dumped (its folder is made on demand, as a
    // user naming a new one expects).
    try {
        platform::checkOutputPath(jsonPath);
        for (const std::string& picture : names.all(world)) {
            platform::checkOutputPath(names.pathOf(picture));
        }
    } catch (const platform::OutputFileError& e) {
        throw WorldJsonError(e.what());
    }
    std::string text;
    try {
        // The whole text is built in memory first, so a picture that fails its size check or
        // cannot be written stops the dump before the JSON file is written.
        print(text, document(world, names), 0);
    } catch (const PngError& e) {
        throw WorldJsonError(e.what());
    } catch (const WorldJsonError& e) {
        // Size errors know only the record, so the file is put in front: world.json: textures[3]:
        // 10 pixel bytes, its size needs 16.
        throw WorldJsonError(jsonPath + ": " + e.what());
    }
    text += "\n";
    try {
        platform::writeOutputFile(jsonPath, text.data(), text.size());
    } catch (const platform::OutputFileError& e) {
        throw WorldJsonError(e.what());
    }
}

}  // namespace io
