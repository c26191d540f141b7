/*
 * Turns a WorldDescription into file bytes by appending to one growing ByteWriter, without ever
 * going back to patch earlier output. The order of the write calls is therefore the file format,
 * and each list's count goes out just before its items. writeWorld runs the section helpers in
 * file order, and writeTexture serves both the texture list and the font. The file functions pass
 * the finished buffer to the platform layer.
 */
#include "worldfile/WorldWriter.h"

#include <cstring>

#include "platform/OutputFile.h"

namespace io {

void ByteWriter::writeInt(int32_t value)
{
    // Shifting the unsigned form keeps negative values exact: -2 becomes FF FF FF FE, and 258
    // becomes 00 00 01 02.
    const uint32_t bits = uint32_t(value);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(bits >> shift));
    }
}

void ByteWriter::writeDouble(double value)
{
    uint64_t bits;
    // Copies the bit pattern rather than converting the number, so no precision is lost; 1.0 goes
    // out as 3F F0 and six zero bytes.
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(bits >> shift));
    }
}

// A count of zero appends nothing, so empty vectors can be passed. data must not point into this
// writer's own buffer, which may move as it grows.
void ByteWriter::writeBytes(const uint8_t* data, size_t count) { out.insert(out.end(), data, data + count); }

namespace {

void writeVec3(ByteWriter& out, const std::array<double, 3>& v)
{
    for (double c : v) {
        out.writeDouble(c);
    }
}

void writeMaterials(ByteWriter& out, const WorldDescription& world)
{
    out.writeInt(int32_t(world.textures.size()));
    for (const TextureRecord& texture : world.textures) {
        writeTexture(out, texture);
    }
    out.writeInt(int32_t(world.materials.size()));
    for (const MaterialRecord& material : world.materials) {
        out.writeInt(material.id);
        out.writeInt(int32_t(material.frames.size()));
        for (int32_t frame : material.frames) {
            out.writeInt(frame);
        }
    }
}

void writeTile(ByteWriter& out, const TileRecord& tile)
{
    // The order of this list is the order in the file. With the corner count these make 28 bytes,
    // and each corner adds 40, so a four-cornered tile takes 188.
    for (int32_t field : {tile.type, tile.material, tile.zoneId, tile.targetZoneId, tile.scrollDirection,
                          tile.animation}) {
        out.writeInt(field);
    }
    out.writeInt(int32_t(tile.corners.size()));
    for (const CornerRecord& c : tile.corners) {
        for (double value : {c.x, c.y, c.z, c.u, c.v}) {
            out.writeDouble(value);
        }
    }
}

void writeZones(ByteWriter& out, const WorldDescription& world)
{
    out.writeInt(int32_t(world.zones.size()));
    for (const ZoneRecord& zone : world.zones) {
        out.writeInt(zone.id);
        out.writeInt(int32_t(zone.tiles.size()));
        for (const TileRecord& tile : zone.tiles) {
            writeTile(out, tile);
        }
    }
}

void writeCamera(ByteWriter& out, const CameraRecord& camera)
{
    out.writeInt(camera.zone);
    out.writeInt(camera.eyeHeight);
    writeVec3(out, camera.position);
    writeVec3(out, camera.direction);
}

void writeLights(ByteWriter& out, const WorldDescription& world)
{
    out.writeInt(int32_t(world.lightZones.size()));
    for (const LightZoneRecord& zone : world.lightZones) {
        out.writeInt(zone.zoneId);
        out.writeDouble(zone.ambientWeight);
        out.writeDouble(zone.directionalWeight);
        out.writeDouble(zone.pointWeight);
        out.writeInt(int32_t(zone.lights.size()));
        for (const auto& light : zone.lights) {
            writeVec3(out, light);
        }
    }
}

void writeSkyBox(ByteWriter& out, const SkyBoxRecord& sky)
{
    out.writeInt(sky.skyZoneId);
    // No count is written, because the number of sky materials is fixed.
    for (int32_t material : sky.materials) {
        out.writeInt(material);
    }
}

void writeAnimations(ByteWriter& out, const WorldDescription& world)
{
    out.writeInt(int32_t(world.animations.size()));
    for (const AnimationRecord& a : world.animations) {
        for (int32_t field : {a.id, a.linkedIndex, a.stepX, a.stepY, a.stepZ, a.range, a.mode, a.active}) {
            out.writeInt(field);
        }
    }
}

void writeParticles(ByteWriter& out, const WorldDescription& world)
{
    out.writeInt(int32_t(world.sprites.size()));
    for (const SpriteRecord& sprite : world.sprites) {
        out.writeInt(sprite.width);
        out.writeInt(sprite.height);
        // No byte count precedes the pixels, so a vector that disagrees with width and height
        // would shift every record after it.
        out.writeBytes(sprite.pixels.data(), sprite.pixels.size());
    }
    out.writeInt(int32_t(world.systems.size()));
    for (const ParticleSystemRecord& system : world.systems) {
        out.writeInt(system.zoneId);
        out.writeInt(system.type);
        writeVec3(out, system.origin);
        out.writeInt(int32_t(system.sprites.size()));
        for (int32_t sprite : system.sprites) {
            out.writeInt(sprite);
        }
    }
}

}  // namespace

void writeTexture(ByteWriter& out, const TextureRecord& texture)
{
    out.writeInt(texture.width);
    out.writeInt(texture.height);
    out.writeInt(texture.transparentKey);
    // The file keeps the palette as three planes: all reds, all greens, all blues.
    for (int channel = 0; channel < 3; ++channel) {
        for (int entry = 0; entry < 256; ++entry) {
            // The palette in memory is interleaved by entry, so entry 2's green is read from index
            // 7 and lands at byte 258 of the planes.
            const uint8_t value = texture.palette[size_t(entry * 3 + channel)];
            out.writeBytes(&value, 1);
        }
    }
    out.writeBytes(texture.pixels.data(), texture.pixels.size());
}

std::vector<uint8_t> writeWorld(const WorldDescription& world, std::vector<size_t>* sectionStarts)
{
    ByteWriter out;
    // Records the buffer's length before a section is written: 0 for the header, then 8 after its
    // two ints. Entries are appended to the caller's vector without clearing it. Trailing bytes
    // get no mark, so they count with the font.
    const auto mark = [&] {
        if (sectionStarts) {
            sectionStarts->push_back(out.bytes().size());
        }
    };
    mark();
    out.writeInt(world.magic);
    out.writeInt(world.version);
    mark();
    writeMaterials(out, world);
    mark();
    writeZones(out, world);
    mark();
    writeCamera(out, world.camera);
    mark();
    writeLights(out, world);
    mark();
    writeSkyBox(out, world.skyBox);
    mark();
    writeAnimations(out, world);
    mark();
    writeParticles(out, world);
    mark();
    writeTexture(out, world.font);
    out.writeBytes(world.trailingBytes.data(), world.trailingBytes.size());
    // Moves the buffer out, so this must be the last use of the writer.
    return out.take();
}

void writeBytesFile(const std::vector<uint8_t>& bytes, const std::string& path)
{
    platform::writeOutputFile(path, bytes.data(), bytes.size());
}

// The whole image is built in memory before the path is touched, so an exception while building it
// leaves an existing file alone.
void writeWorldFile(const WorldDescription& world, const std::string& path) { writeBytesFile(writeWorld(world), path); }

}  // namespace io
