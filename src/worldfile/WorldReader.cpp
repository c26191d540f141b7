/*
 * Turns the bytes of a world file into a WorldDescription and throws WorldReadError where they do
 * not fit the format. readWorld checks the header, then calls one function per section in file
 * order. They share one ByteReader whose offset only moves forward, so each section starts where
 * the one before it ended. The section functions also tell the reader which section and record
 * they are in, and a failure puts those names in its message.
 */
#include "worldfile/WorldReader.h"

#include <cstring>

#include "engine/EngineIO.h"
#include "platform/InputFile.h"

namespace io {

namespace {

// Big-endian reads over the file's bytes. Every read and every count is
// checked against the bytes left, so nothing is allocated that the rest of the
// file could not describe. "where" names the record being read, for messages.
class ByteReader {
public:
    // Both arguments are kept as references, so they must outlive the reader.
    ByteReader(const std::vector<uint8_t>& bytes, const std::string& name) : bytes(bytes), name(name) {}

    void enter(std::string section) { where = std::move(section); }
    // The label stays until it is replaced. Section functions pass an empty one before a count
    // that belongs to the whole section, or an error there would name the last record read.
    void at(const std::string& record) { recordName = record; }

    int32_t readInt(const char* field)
    {
        // Checked before the first byte is taken, so a short read is reported at the start of the
        // field.
        need(4, field);
        uint32_t bits = 0;
        // The first byte ends up highest whatever the host's byte order: 00 00 01 02 gives 258.
        for (int i = 0; i < 4; ++i) {
            bits = (bits << 8) | bytes[offset++];
        }
        return int32_t(bits);
    }

    double readDouble(const char* field)
    {
        need(8, field);
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits = (bits << 8) | bytes[offset++];
        }
        double value;
        // Copies the bit pattern rather than converting the number, so NaN and infinities arrive
        // as they are stored.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    void readBytes(uint8_t* destination, size_t count, const char* field)
    {
        need(int64_t(count), field);
        // An empty run may come with no storage at all: copy nothing then.
        if (count > 0) {
            std::memcpy(destination, bytes.data() + offset, count);
        }
        offset += count;
    }

    // A record count: not negative, and each record needs at least
    // minimumRecordSize bytes of what is left.
    int32_t readCount(const char* field, int64_t minimumRecordSize)
    {
        // readInt moves the offset, so the start is kept to report a bad count at its own first
        // byte.
        const size_t start = offset;
        const int32_t count = readInt(field);
        if (count < 0) {
            fail(start, std::string(field) + " " + std::to_string(count) + " is negative");
        }
        // The product is formed in 64 bits, where a 32-bit count times these small record sizes
        // fits. With 100 bytes left and a minimum of 28, a count of 3 passes (84) and 4 fails
        // (112).
        if (int64_t(count) * minimumRecordSize > remaining()) {
            fail(start, std::string(field) + " " + std::to_string(count) + " needs at least " +
                            std::to_string(int64_t(count) * minimumRecordSize) + " bytes, " +
                            std::to_string(remaining()) + " are left");
        }
        return count;
    }

    // width and height of a picture whose pixels follow: both not negative
    // and their product (times bytesPerPixel) within what is left.
    size_t readPictureSize(int32_t& width, int32_t& height, size_t bytesPerPixel)
    {
        const size_t start = offset;
        width = readInt("width");
        height = readInt("height");
        // Tested before multiplying, since two negative sides would give a positive size.
        if (width < 0 || height < 0) {
            fail(start, "size " + std::to_string(width) + " x " + std::to_string(height) + " is negative");
        }
        const int64_t size = int64_t(width) * int64_t(height) * int64_t(bytesPerPixel);
        if (size > remaining()) {
            fail(start, "size " + std::to_string(width) + " x " + std::to_string(height) + " needs " +
                            std::to_string(size) + " pixel bytes, " + std::to_string(remaining()) +
                            " are left");
        }
        return size_t(size);
    }

    // Bytes from the offset to the end; need compares against this before a read moves the offset.
    int64_t remaining() const { return int64_t(bytes.size() - offset); }
    size_t position() const { return offset; }

    // Takes all bytes that are left, possibly none, and leaves the reader at the end.
    std::vector<uint8_t> rest()
    {
        std::vector<uint8_t> tail(bytes.begin() + std::ptrdiff_t(offset), bytes.end());
        offset = bytes.size();
        return tail;
    }

    // Builds the message from file name, section, record if one is set, problem and byte position,
    // as in "name: section 2 (zones), zone 0, tile 3: ...". It always throws, so callers need no
    // path after it.
    [[noreturn]] void fail(size_t at, const std::string& what) const
    {
        std::string message = name + ": " + where;
        if (!recordName.empty()) {
            message += ", " + recordName;
        }
        throw WorldReadError(message + ": " + what + " at byte " + std::to_string(at));
    }

private:
    // The fixed-size reads and readBytes call this before they touch the buffer.
    void need(int64_t count, const char* field) const
    {
        if (count > remaining()) {
            fail(offset, std::string("file ends in ") + field + " (" + std::to_string(count) + " bytes wanted, " +
                             std::to_string(remaining()) + " left)");
        }
    }

    const std::vector<uint8_t>& bytes;
    const std::string& name;
    size_t offset = 0;
    // Stands until the first enter, so errors in magic and version are reported under it.
    std::string where = "header";
    std::string recordName;
};

// Smallest record sizes, which bound the counts before anything is allocated.
constexpr int64_t TextureRecordMinimum = 12 + 768;
// An id and a frame count of 0.
constexpr int64_t MaterialRecordMinimum = 8;
constexpr int64_t ZoneRecordMinimum = 8;
// Six fields and a corner count of 0, 4 bytes each.
constexpr int64_t TileRecordMinimum = 28;
// Five doubles: x, y, z, u, v.
constexpr int64_t CornerSize = 40;
// An id, three weights and a light count of 0: 4 + 24 + 4.
constexpr int64_t LightZoneRecordMinimum = 32;
constexpr int64_t LightSize = 24;
// Eight 4-byte fields.
constexpr int64_t AnimationRecordSize = 32;
constexpr int64_t SpriteRecordMinimum = 8;
// Two fields, a position of three doubles and a sprite count of 0: 8 + 24 + 4.
constexpr int64_t SystemRecordMinimum = 36;
constexpr int64_t IndexSize = 4;

// The index is the position in the file's list, counted from 0, not the record's own id.
std::string recordLabel(const char* kind, int32_t index) { return std::string(kind) + " " + std::to_string(index); }

std::array<double, 3> readVec3(ByteReader& in)
{
    std::array<double, 3> v;
    for (double& c : v) {
        c = in.readDouble("a coordinate");
    }
    return v;
}

// The count is checked before the list is sized. The values are kept as read, whether or not they
// name an existing entry.
std::vector<int32_t> readIndexList(ByteReader& in, const char* countField, const char* field)
{
    std::vector<int32_t> list(size_t(in.readCount(countField, IndexSize)));
    for (int32_t& value : list) {
        value = in.readInt(field);
    }
    return list;
}

// Serves both the textures of section 1 and the font of section 8, which share one layout.
TextureRecord readTexture(ByteReader& in)
{
    TextureRecord texture;
    // The key and the palette, 4 + 768 bytes, still lie between the size and the pixels. A size
    // can therefore pass here and run short at the pixels, where readBytes checks again.
    const size_t pixelBytes = in.readPictureSize(texture.width, texture.height, 1);
    texture.transparentKey = in.readInt("transparentKey");
    // Stored as three planes (all reds, all greens, all blues); kept as triples.
    std::array<uint8_t, 768> planes;
    in.readBytes(planes.data(), planes.size(), "the palette");
    for (size_t entry = 0; entry < 256; ++entry) {
        for (size_t channel = 0; channel < 3; ++channel) {
            // Green of entry 5 comes from planes[256 + 5] and goes to palette[5 * 3 + 1].
            texture.palette[entry * 3 + channel] = planes[channel * 256 + entry];
        }
    }
    texture.pixels.resize(pixelBytes);
    in.readBytes(texture.pixels.data(), pixelBytes, "the pixels");
    return texture;
}

void readMaterials(ByteReader& in, WorldDescription& world)
{
    in.enter("section 1 (textures and materials)");
    world.textures.resize(size_t(in.readCount("textureCount", TextureRecordMinimum)));
    for (size_t i = 0; i < world.textures.size(); ++i) {
        in.at(recordLabel("texture", int32_t(i)));
        world.textures[i] = readTexture(in);
    }
    // Drops the last texture's label, as materialCount belongs to the section.
    in.at("");
    world.materials.resize(size_t(in.readCount("materialCount", MaterialRecordMinimum)));
    for (size_t i = 0; i < world.materials.size(); ++i) {
        in.at(recordLabel("material", int32_t(i)));
        world.materials[i].id = in.readInt("id");
        world.materials[i].frames = readIndexList(in, "frameCount", "a frame");
    }
}

// The caller sets the label first. A tile with four corners takes 28 + 4 * 40 = 188 bytes.
TileRecord readTile(ByteReader& in)
{
    TileRecord tile;
    tile.type = in.readInt("type");
    tile.material = in.readInt("material");
    tile.zoneId = in.readInt("zoneId");
    tile.targetZoneId = in.readInt("targetZoneId");
    tile.scrollDirection = in.readInt("scrollDirection");
    tile.animation = in.readInt("animation");
    // Any corner count the file can hold is kept; check reports those not 4.
    tile.corners.resize(size_t(in.readCount("vertexCount", CornerSize)));
    for (CornerRecord& c : tile.corners) {
        // The order of this list is the order in the file.
        for (double* value : {&c.x, &c.y, &c.z, &c.u, &c.v}) {
            *value = in.readDouble("a corner");
        }
    }
    return tile;
}

void readZones(ByteReader& in, WorldDescription& world)
{
    in.enter("section 2 (zones)");
    in.at("");
    world.zones.resize(size_t(in.readCount("zoneCount", ZoneRecordMinimum)));
    for (size_t z = 0; z < world.zones.size(); ++z) {
        ZoneRecord& zone = world.zones[z];
        in.at(recordLabel("zone", int32_t(z)));
        zone.id = in.readInt("id");
        zone.tiles.resize(size_t(in.readCount("tileCount", TileRecordMinimum)));
        for (size_t t = 0; t < zone.tiles.size(); ++t) {
            // at replaces the whole label, so the zone is named again with each tile.
            in.at(recordLabel("zone", int32_t(z)) + ", " + recordLabel("tile", int32_t(t)));
            zone.tiles[t] = readTile(in);
        }
    }
}

void readCamera(ByteReader& in, CameraRecord& camera)
{
    in.enter("section 3 (camera)");
    in.at("");
    camera.zone = in.readInt("zone");
    camera.eyeHeight = in.readInt("eyeHeight");
    camera.position = readVec3(in);
    camera.direction = readVec3(in);
}

void readLights(ByteReader& in, WorldDescription& world)
{
    in.enter("section 4 (lights)");
    in.at("");
    world.lightZones.resize(size_t(in.readCount("lightZoneCount", LightZoneRecordMinimum)));
    for (size_t i = 0; i < world.lightZones.size(); ++i) {
        LightZoneRecord& zone = world.lightZones[i];
        in.at(recordLabel("light zone", int32_t(i)));
        zone.zoneId = in.readInt("zoneId");
        zone.ambientWeight = in.readDouble("ambientWeight");
        zone.directionalWeight = in.readDouble("directionalWeight");
        zone.pointWeight = in.readDouble("pointWeight");
        zone.lights.resize(size_t(in.readCount("lightCount", LightSize)));
        for (auto& light : zone.lights) {
            light = readVec3(in);
        }
    }
}

void readSkyBox(ByteReader& in, SkyBoxRecord& sky)
{
    in.enter("section 5 (sky box)");
    in.at("");
    sky.skyZoneId = in.readInt("skyZoneId");
    for (int32_t& material : sky.materials) {
        material = in.readInt("a face material");
    }
}

void readAnimations(ByteReader& in, WorldDescription& world)
{
    in.enter("section 6 (animations)");
    in.at("");
    // These records have no variable part, so the check is exact: once the count passes, no
    // animation can run short.
    world.animations.resize(size_t(in.readCount("animationCount", AnimationRecordSize)));
    for (size_t i = 0; i < world.animations.size(); ++i) {
        AnimationRecord& a = world.animations[i];
        in.at(recordLabel("animation", int32_t(i)));
        a.id = in.readInt("id");
        a.linkedIndex = in.readInt("linkedIndex");
        a.stepX = in.readInt("stepX");
        a.stepY = in.readInt("stepY");
        a.stepZ = in.readInt("stepZ");
        a.range = in.readInt("range");
        a.mode = in.readInt("mode");
        a.active = in.readInt("active");
    }
}

void readParticles(ByteReader& in, WorldDescription& world)
{
    in.enter("section 7 (sprites and particle systems)");
    in.at("");
    world.sprites.resize(size_t(in.readCount("spriteCount", SpriteRecordMinimum)));
    for (size_t i = 0; i < world.sprites.size(); ++i) {
        SpriteRecord& sprite = world.sprites[i];
        in.at(recordLabel("sprite", int32_t(i)));
        // Four bytes per pixel. A width or height of 0 gives an empty vector, which readBytes
        // accepts.
        sprite.pixels.resize(in.readPictureSize(sprite.width, sprite.height, 4));
        in.readBytes(sprite.pixels.data(), sprite.pixels.size(), "the pixels");
    }
    // The system count belongs to the section, not to the last sprite.
    in.at("");
    world.systems.resize(size_t(in.readCount("systemCount", SystemRecordMinimum)));
    for (size_t i = 0; i < world.systems.size(); ++i) {
        ParticleSystemRecord& system = world.systems[i];
        in.at(recordLabel("particle system", int32_t(i)));
        system.zoneId = in.readInt("zoneId");
        system.type = in.readInt("type");
        system.origin = readVec3(in);
        system.sprites = readIndexList(in, "spriteRefCount", "a sprite index");
    }
}

}  // namespace

WorldDescription readWorld(const std::vector<uint8_t>& bytes, const std::string& name)
{
    ByteReader in(bytes, name);
    WorldDescription world;
    world.magic = in.readInt("magic");
    // Read before either value is judged, so a file under 8 bytes is reported as ending early, not
    // as having a wrong magic.
    world.version = in.readInt("version");
    // Only this header is the engine's: anything else it would not even start on.
    if (world.magic != WorldDescription::Magic || world.version != WorldDescription::Version) {
        // The JSON hint is added only when the magic itself is wrong; with the right magic and
        // another version the message goes without it.
        const bool json = world.magic != WorldDescription::Magic && EngineIO::startsLikeJson(world.magic);
        in.fail(0, "magic " + std::to_string(world.magic) + " version " + std::to_string(world.version) +
                       " is not a world file (magic " + std::to_string(WorldDescription::Magic) + " version " +
                       std::to_string(WorldDescription::Version) + (json ? std::string("; ") + EngineIO::JsonHint : "") +
                       ")");
    }
    // The order of these calls is the file's order and must not change: no section has a marker to
    // find it by.
    readMaterials(in, world);
    readZones(in, world);
    readCamera(in, world.camera);
    readLights(in, world);
    readSkyBox(in, world.skyBox);
    readAnimations(in, world);
    readParticles(in, world);
    in.enter("section 8 (font)");
    in.at("");
    world.font = readTexture(in);
    // Has to come last, because it takes everything behind the font.
    world.trailingBytes = in.rest();
    return world;
}

// Turns a failure to read the file into WorldReadError, so callers handle it like a format error.
std::vector<uint8_t> readBytesFile(const std::string& path)
{
    try {
        const std::string bytes = platform::readInputFile(path, platform::WorldFileInput);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    } catch (const platform::InputFileError& e) {
        throw WorldReadError(e.what());
    }
}

// The path doubles as the name in error messages.
WorldDescription readWorldFile(const std::string& path) { return readWorld(readBytesFile(path), path); }

}  // namespace io
