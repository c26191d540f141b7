/*
 * Turns a JSON description and the PNG files it names into a WorldDescription held in memory. A
 * DescriptionReader checks and converts single values, small functions build one record each from
 * an object, and readList runs them over the document's arrays. Each call carries the JSON path of
 * its value along, growing it with ".field" or "[index]", so an error deep inside can say where it
 * lies. The first bad value ends the build by way of fail, and no partial world is returned.
 * Pictures are loaded while their record is read; the check of texture widths comes last because
 * it needs the finished world.
 */
#include "worldjson/WorldJson.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "inspect/WorldCheck.h"
#include "picture/ColorQuantizer.h"
#include "picture/Png.h"
#include "worldjson/JsonFieldReader.h"
#include "platform/FileNames.h"

namespace io {

using json = Json;

namespace {

// Reads the description with the JSON path of every value at hand, so each
// error names the file, where in it, and what is wrong.
class DescriptionReader : public JsonFieldReader {
public:
    using JsonFieldReader::JsonFieldReader;

    // The number must be written as an integer: 3 is taken, while 3.0 is stored by the parser as a
    // floating-point value and refused, as are true and "3". Both ends of the range count as
    // inside, so -2147483648 and 2147483647 pass and 2147483648 fails. The function has no return
    // after fail, so it relies on fail not coming back.
    int32_t integer(const json& value, const std::string& path) const
    {
        if (value.is_number_integer()) {
            // Unsigned and signed 64-bit JSON integers both go through int64
            // only when they fit; the rest is out of range either way.
            const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(INT32_MAX)
                                                         : value.get<int64_t>() >= INT32_MIN &&
                                                               value.get<int64_t>() <= INT32_MAX;
            if (fits) {
                // The range test above has already run on the value's own signedness, so neither
                // conversion here can change it.
                return int32_t(value.get<int64_t>());
            }
            fail(path, value.dump() + " is outside the 32-bit integer range");
        }
        fail(path, "expected an integer, found " + describe(value));
    }

    // Accepts whatever decodeDouble does, which includes whole numbers and the "nan:0x" form with
    // its 16 digits, so a description may say 1 where 1.0 is meant.
    double number(const json& value, const std::string& path) const
    {
        double out;
        if (!decodeDouble(value, out)) {
            fail(path, "expected a number (or \"nan\", \"inf\", \"-inf\"), found " + describe(value));
        }
        return out;
    }

    std::array<double, 3> vec3(const json& value, const std::string& path) const
    {
        // The length is checked before the indexing below. The braced list is evaluated from left
        // to right, so of several bad components the first is the one reported.
        array(value, path, 3);
        return {number(value[0], path + "[0]"), number(value[1], path + "[1]"), number(value[2], path + "[2]")};
    }

    std::vector<int32_t> integers(const json& value, const std::string& path) const
    {
        std::vector<int32_t> out;
        // The check in the loop condition runs before the first value[i], so something that is not
        // an array is reported instead of indexed. An empty array gives an empty vector.
        for (size_t i = 0; i < array(value, path).size(); ++i) {
            out.push_back(integer(value[i], path + "[" + std::to_string(i) + "]"));
        }
        return out;
    }

    // Two digits make one byte, the high half first, in either letter case. wantedBytes of 0
    // stands for any length, the empty string included, as long as the number of digits is even.
    std::vector<uint8_t> hex(const json& value, const std::string& path, size_t wantedBytes) const
    {
        if (!value.is_string()) {
            fail(path, "expected a string of hex digits, found " + describe(value));
        }
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() % 2 != 0 || (wantedBytes != 0 && text.size() != wantedBytes * 2)) {
            fail(path, "expected " + (wantedBytes ? std::to_string(wantedBytes * 2) : std::string("an even number of")) +
                           " hex digits, found " + std::to_string(text.size()));
        }
        std::vector<uint8_t> bytes(text.size() / 2);
        for (size_t i = 0; i < text.size(); ++i) {
            const int digit = hexDigit(text[i]);
            if (digit < 0) {
                fail(path, "\"" + std::string(1, text[i]) + "\" is not a hex digit");
            }
            // Both digits of a byte pass through here: for "1F" the byte goes from 0 to 0x01 and
            // then to 0x1F. The index i / 2 stays in range because an odd number of digits was
            // refused above.
            bytes[i / 2] = uint8_t(bytes[i / 2] << 4 | digit);
        }
        return bytes;
    }

    // The name is taken relative to the folder handed to the constructor, not to the working
    // directory. mode decides whether an indexed PNG keeps its palette or is expanded to four
    // bytes a pixel, so the caller must pick the one its record needs.
    PngPicture picture(const json& value, const std::string& path, PngRead mode) const
    {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            fail(path, "expected a PNG file name, found " + describe(value));
        }
        try {
            return readPng(platform::utf8Of(folder / platform::pathOf(value.get<std::string>())), mode);
        } catch (const PngError& e) {
            // The PNG reader knows nothing of the JSON, so its error is raised again with the path
            // of the field that named the picture.
            fail(path, e.what());
        }
    }

    // width and height, when the JSON gives them, must be the picture's.
    void matchSize(const json& object, const std::string& path, int32_t width, int32_t height) const
    {
        for (const auto& [key, actual] : {std::pair<const char*, int32_t>{"width", width}, {"height", height}}) {
            // contains has to come first: looking up a missing key in a const object is undefined
            // in this library. A size that is no integer is reported by integer itself, not as a
            // difference.
            if (object.contains(key) && integer(object[key], path + "." + key) != actual) {
                fail(path + "." + key, std::to_string(integer(object[key], path + "." + key)) +
                                           " differs from the PNG's " + std::to_string(actual));
            }
        }
    }

    // A picture without pixels has no PNG: only its size is given.
    void emptySize(const json& object, const std::string& path, int32_t& width, int32_t& height) const
    {
        for (const char* key : {"width", "height"}) {
            if (!object.contains(key)) {
                fail(path, std::string("missing field \"") + key + "\" (needed when \"png\" is null)");
            }
        }
        width = integer(object["width"], path + ".width");
        height = integer(object["height"], path + ".height");
        // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and
        // pass as empty. The sign tests are needed as well: -5 x 0 also gives 0. So 0 x 64 and 0 x
        // 0 pass, and 1 x 1 does not.
        if (width < 0 || height < 0 || int64_t(width) * height != 0) {
            fail(path, "\"png\" is null, so the size must be empty (0 x N or N x 0), found " + std::to_string(width) +
                           " x " + std::to_string(height));
        }
    }

private:
    static int hexDigit(char c)
    {
        // Gives -1 for a character that is no hex digit, which hex tests for before it uses the
        // result.
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    }
};

std::string at(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// A true-colour texture: quantised into 256 entries, or into the 255 beside
// the transparent key, whose entry takes the pixels with alpha below 128.
void quantiseInto(TextureRecord& texture, const PngPicture& picture)
{
    // A key outside 0..255, such as -1, reserves no entry: all 256 are then free for colours and
    // the alpha of the pixels is ignored.
    const bool keyed = texture.transparentKey >= 0 && texture.transparentKey < 256;
    std::vector<uint8_t> rgb;
    std::vector<size_t> opaque;  // pixel positions that take a colour
    for (size_t p = 0; p * 4 < picture.pixels.size(); ++p) {
        if (keyed && picture.pixels[p * 4 + 3] < 128) {
            continue;
        }
        // rgb and opaque grow together, one colour for one position, so index i of the quantiser's
        // result belongs to pixel opaque[i]. Skipping the transparent pixels also keeps their
        // hidden colours from taking up palette entries.
        opaque.push_back(p);
        rgb.insert(rgb.end(), picture.pixels.begin() + std::ptrdiff_t(p * 4), picture.pixels.begin() + std::ptrdiff_t(p * 4 + 3));
    }
    // One entry fewer is asked for when there is a key, which leaves room for the shift by one
    // below: the last possible entry, 254, then lands at 255 at most.
    const ColorQuantizer::Result q = ColorQuantizer::quantize(rgb, keyed ? 255 : 256);
    // Entries are numbered around the key: entry e goes to e, or e + 1 from the key on.
    const auto slot = [&](size_t entry) { return keyed && int32_t(entry) >= texture.transparentKey ? entry + 1 : entry; };
    // The key's own entry gets no colour from the loop below and stays black, as do entries the
    // quantiser did not use. With key 5, entry 4 stays at 4 and entry 5 moves to 6.
    texture.palette.fill(0);
    for (size_t e = 0; e * 3 < q.palette.size(); ++e) {
        std::copy_n(q.palette.begin() + std::ptrdiff_t(e * 3), 3, texture.palette.begin() + std::ptrdiff_t(slot(e) * 3));
    }
    // Starting from the key means that the pixels skipped above are already right; the loop below
    // overwrites just the opaque ones. The same slot must be used here as for the palette, or
    // indices and colours would come apart.
    texture.pixels.assign(picture.pixels.size() / 4, uint8_t(keyed ? texture.transparentKey : 0));
    for (size_t i = 0; i < opaque.size(); ++i) {
        texture.pixels[opaque[i]] = uint8_t(slot(q.indices[i]));
    }
}

}  // namespace

TextureRecord textureFromPicture(const PngPicture& picture, int32_t transparentKey)
{
    TextureRecord t;
    t.transparentKey = transparentKey;
    t.width = picture.width;
    t.height = picture.height;
    // An indexed picture is taken as it stands. Its key is merely recorded: no entry is moved for
    // it and no pixel is changed, which is what lets a dumped texture come back unaltered.
    if (picture.indexed) {
        std::copy(picture.palette.begin(), picture.palette.end(), t.palette.begin());  // entries after the file's stay 0
        t.pixels = picture.pixels;
    } else {
        quantiseInto(t, picture);
    }
    return t;
}

namespace {

// Reads one of two shapes, chosen by "png". With null, the size and the palette come from the JSON
// and the pixels stay empty; with a file name, everything but the key comes from the picture.
TextureRecord texture(const DescriptionReader& in, const json& value, const std::string& path)
{
    // The first list holds the fields that must be there, the second those that may be. The
    // lookups by name below have no check of their own for the first list, so a field read without
    // contains belongs in it.
    in.expectObject(value, path, {"png", "transparentKey"}, {"width", "height", "palette"});
    TextureRecord t;
    t.transparentKey = in.integer(value["transparentKey"], path + ".transparentKey");
    if (value["png"].is_null()) {
        in.emptySize(value, path, t.width, t.height);
        if (!value.contains("palette")) {
            in.fail(path, "missing field \"palette\" (needed when \"png\" is null)");
        }
        // A texture without pixels still has its 256 palette entries, written as 768 bytes or 1536
        // hex digits.
        const std::vector<uint8_t> palette = in.hex(value["palette"], path + ".palette", 768);
        std::copy(palette.begin(), palette.end(), t.palette.begin());
        return t;
    }
    // Refused rather than ignored, so that somebody who edits the palette here learns that the
    // edit would have no effect.
    if (value.contains("palette")) {
        in.fail(path + ".palette", "only for a texture without a PNG: the palette is the PNG's");
    }
    // KeepIndexed is what textureFromPicture expects; with Rgba an indexed picture would lose its
    // palette and be quantised anew.
    const PngPicture picture = in.picture(value["png"], path + ".png", PngRead::KeepIndexed);
    in.matchSize(value, path, picture.width, picture.height);
    return textureFromPicture(picture, t.transparentKey);
}

SpriteRecord sprite(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"png"}, {"width", "height"});
    SpriteRecord s;
    if (value["png"].is_null()) {
        in.emptySize(value, path, s.width, s.height);
        return s;
    }
    // Sprites have no palette, so each picture is expanded to four bytes a pixel and its alpha is
    // kept in full, without the cut at 128 that textures use.
    const PngPicture picture = in.picture(value["png"], path + ".png", PngRead::Rgba);
    in.matchSize(value, path, picture.width, picture.height);
    s.width = picture.width;
    s.height = picture.height;
    // PNG gives (red, green, blue, alpha); the file keeps (alpha, red, green, blue).
    s.pixels.resize(picture.pixels.size());
    // A pixel (10, 20, 30, 255) from the PNG is stored as (255, 10, 20, 30).
    for (size_t p = 0; p < s.pixels.size(); p += 4) {
        s.pixels[p] = picture.pixels[p + 3];
        s.pixels[p + 1] = picture.pixels[p];
        s.pixels[p + 2] = picture.pixels[p + 1];
        s.pixels[p + 3] = picture.pixels[p + 2];
    }
    return s;
}

MaterialRecord material(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"id", "frames"});
    return {in.integer(value["id"], path + ".id"), in.integers(value["frames"], path + ".frames")};
}

// The numbers are checked for type and 32-bit range here; whether an id refers to something that
// exists is not looked at.
TileRecord tile(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"type", "material", "zoneId", "targetZoneId", "scrollDirection", "animation", "corners"});
    TileRecord t;
    t.type = in.integer(value["type"], path + ".type");
    t.material = in.integer(value["material"], path + ".material");
    t.zoneId = in.integer(value["zoneId"], path + ".zoneId");
    t.targetZoneId = in.integer(value["targetZoneId"], path + ".targetZoneId");
    t.scrollDirection = in.integer(value["scrollDirection"], path + ".scrollDirection");
    t.animation = in.integer(value["animation"], path + ".animation");
    const std::string cornersPath = path + ".corners";
    const json& corners = in.array(value["corners"], cornersPath);
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::string cornerPath = at(cornersPath, i);
        // A tile may list any number of corners, but each must have exactly five numbers, since v
        // is filled by position and passed on in the same order. An error in one of them carries a
        // path like zones[0].tiles[2].corners[1][3].
        const json& c = in.array(corners[i], cornerPath, 5);
        double v[5];
        for (size_t k = 0; k < 5; ++k) {
            v[k] = in.number(c[k], at(cornerPath, k));
        }
        t.corners.push_back({v[0], v[1], v[2], v[3], v[4]});
    }
    return t;
}

ZoneRecord zone(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"id", "tiles"});
    ZoneRecord z;
    z.id = in.integer(value["id"], path + ".id");
    const json& tiles = in.array(value["tiles"], path + ".tiles");
    for (size_t i = 0; i < tiles.size(); ++i) {
        z.tiles.push_back(tile(in, tiles[i], at(path + ".tiles", i)));
    }
    return z;
}

CameraRecord camera(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"zone", "eyeHeight", "position", "direction"});
    CameraRecord c;
    c.zone = in.integer(value["zone"], path + ".zone");
    c.eyeHeight = in.integer(value["eyeHeight"], path + ".eyeHeight");
    c.position = in.vec3(value["position"], path + ".position");
    c.direction = in.vec3(value["direction"], path + ".direction");
    return c;
}

LightZoneRecord lightZone(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"zoneId", "ambientWeight", "directionalWeight", "pointWeight", "lights"});
    LightZoneRecord z;
    z.zoneId = in.integer(value["zoneId"], path + ".zoneId");
    z.ambientWeight = in.number(value["ambientWeight"], path + ".ambientWeight");
    z.directionalWeight = in.number(value["directionalWeight"], path + ".directionalWeight");
    z.pointWeight = in.number(value["pointWeight"], path + ".pointWeight");
    const json& lights = in.array(value["lights"], path + ".lights");
    for (size_t i = 0; i < lights.size(); ++i) {
        // A light is a bare array of three numbers, not an object, so its parts are told apart by
        // position alone.
        z.lights.push_back(in.vec3(lights[i], at(path + ".lights", i)));
    }
    return z;
}

SkyBoxRecord skyBox(const DescriptionReader& in, const json& value, const std::string& path)
{
    // The position of a name here is the index into sky.materials: "left" fills 0 and "back" fills
    // 5. Reordering the list would put materials on other faces without any error, while the order
    // of the fields in the JSON does not matter.
    static constexpr const char* faces[6] = {"left", "front", "down", "top", "right", "back"};
    in.expectObject(value, path, {"skyZoneId", "materials"});
    SkyBoxRecord sky;
    sky.skyZoneId = in.integer(value["skyZoneId"], path + ".skyZoneId");
    const std::string materialsPath = path + ".materials";
    in.expectObject(value["materials"], materialsPath, {faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]});
    for (size_t f = 0; f < 6; ++f) {
        sky.materials[f] = in.integer(value["materials"][faces[f]], materialsPath + "." + faces[f]);
    }
    return sky;
}

AnimationRecord animation(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"id", "linkedIndex", "step", "range", "mode", "active"});
    AnimationRecord a;
    a.id = in.integer(value["id"], path + ".id");
    a.linkedIndex = in.integer(value["linkedIndex"], path + ".linkedIndex");
    const std::string stepPath = path + ".step";
    // The three steps are one array in the JSON and three separate fields in the record, in the
    // order x, y, z.
    const json& step = in.array(value["step"], stepPath, 3);
    a.stepX = in.integer(step[0], at(stepPath, 0));
    a.stepY = in.integer(step[1], at(stepPath, 1));
    a.stepZ = in.integer(step[2], at(stepPath, 2));
    a.range = in.integer(value["range"], path + ".range");
    a.mode = in.integer(value["mode"], path + ".mode");
    // This is an integer like the others: true or false in the JSON is refused.
    a.active = in.integer(value["active"], path + ".active");
    return a;
}

ParticleSystemRecord system(const DescriptionReader& in, const json& value, const std::string& path)
{
    in.expectObject(value, path, {"zoneId", "type", "origin", "sprites"});
    ParticleSystemRecord s;
    s.zoneId = in.integer(value["zoneId"], path + ".zoneId");
    s.type = in.integer(value["type"], path + ".type");
    s.origin = in.vec3(value["origin"], path + ".origin");
    s.sprites = in.integers(value["sprites"], path + ".sprites");
    return s;
}

// Each element of the array member key through read, into list.
template <typename Record, typename Read>
void readList(const DescriptionReader& in, const json& document, const char* key, std::vector<Record>& list, Read read)
{
    // key serves both as the member's name and as the start of the path, which gives
    // "materials[2]" for the third element. Elements are appended in file order, so an index into
    // the JSON array is also the index into a list that began empty; the width check in buildWorld
    // relies on that.
    const json& values = in.array(document[key], key);
    for (size_t i = 0; i < values.size(); ++i) {
        list.push_back(read(in, values[i], at(key, i)));
    }
}

}  // namespace

WorldDescription buildWorld(const std::string& jsonPath)
{
    const json document = parseJsonFile(jsonPath, platform::DescriptionInput);
    // PNG names are resolved against the JSON file's folder. For a bare file name the parent path
    // is empty, and the names are then relative to the working directory.
    const DescriptionReader in(jsonPath, platform::pathOf(jsonPath).parent_path());
    in.expectObject(document, "",
                    {"textures", "materials", "zones", "camera", "lightZones", "skyBox", "animations", "sprites",
                     "particleSystems", "font"},
                    {"magic", "version", "trailingBytes", "$schema"});
    // $schema is for editors only; it must still be a path or a URL.
    if (document.contains("$schema") && !document["$schema"].is_string()) {
        in.fail("$schema", "expected the schema's path or URL as a string");
    }
    WorldDescription world;
    // Without the field, the value that WorldDescription starts with stays; the same goes for
    // version and trailingBytes.
    if (document.contains("magic")) {
        world.magic = in.integer(document["magic"], "magic");
    }
    if (document.contains("version")) {
        world.version = in.integer(document["version"], "version");
    }
    readList(in, document, "textures", world.textures, texture);
    readList(in, document, "materials", world.materials, material);
    readList(in, document, "zones", world.zones, zone);
    world.camera = camera(in, document["camera"], "camera");
    readList(in, document, "lightZones", world.lightZones, lightZone);
    world.skyBox = skyBox(in, document["skyBox"], "skyBox");
    readList(in, document, "animations", world.animations, animation);
    readList(in, document, "sprites", world.sprites, sprite);
    readList(in, document, "particleSystems", world.systems, system);
    // The font is read by the same function as the textures, so the same rules for "png", palette
    // and key hold for it.
    world.font = texture(in, document["font"], "font");
    if (document.contains("trailingBytes")) {
        // The 0 lets any whole number of bytes through, as there is no set length to hold them to.
        world.trailingBytes = in.hex(document["trailingBytes"], "trailingBytes", 0);
    }
    // The rasteriser steps through texel rows by a shift: any other width is
    // drawn as sheared stripes, so such a world is not built at all.
    for (const ShownTexture& shown : undrawableWidths(world)) {
        const std::string where = at("textures", size_t(shown.texture));
        // The index fits the JSON array too, because readList made one record for each element.
        // The PNG's name is added to the message when there is one, and left out for a texture
        // whose "png" is null.
        const json& png = document["textures"][size_t(shown.texture)]["png"];
        in.fail(where + (png.is_string() ? " (" + png.get<std::string>() + ")" : std::string()),
                "width " + std::to_string(world.textures[size_t(shown.texture)].width) +
                    " is not 32, 64, 128, 256 or 512, but " + shown.shownBy +
                    " shows it; tile textures need one of these widths");
    }
    return world;
}

}  // namespace io
