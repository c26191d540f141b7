#include "lighting/LightManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "world/DataInputStream.h"
#include "world/Limits.h"
#include "world/Tile.h"

namespace {

LightManager* singleInstance = nullptr;

// A count of records of recordBytes each that the rest of the file can hold.
bool countFits(int32_t count, int64_t recordBytes, const DataInputStream& in)
{
    return count >= 0 && count <= maxRecordCount && in.canHold(int64_t(count) * recordBytes);
}

// Reads a double and narrows it to single precision. False for a value
// beyond the bound of every world value (NaN, infinite, huge): no honest world
// holds one, and lighting arithmetic must not see it. The loader refuses such
// a world; the section still reads on in step, without the value.
bool readFloat(DataInputStream& in, float& value, int32_t record, const char* field)
{
    const int64_t offset = in.position();
    const double read = in.readDouble();
    if (!isWorldValue(read)) {
        refuseValue(in, offset, "lights section: record " + std::to_string(record) + " " + field, read);
        return false;
    }
    value = float(read);
    return true;
}

}  // namespace

LightManager* LightManager::instance()
{
    if (!singleInstance) {
        singleInstance = new LightManager();
    }
    return singleInstance;
}

LightManager::~LightManager()
{
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

// Section 4: a light-zone count, then per record the zone id, the three
// weights and the zone's lights. Counts are checked against the bytes left
// so that a corrupt count ends the section at once instead of looping or
// allocating for records that cannot be there: it ends the way a read past
// the end does, the rest of the file consumed.
void LightManager::readFrom(DataInputStream& in)
{
    zones.clear();
    zoneIndex.clear();
    try {
        const int64_t countOffset = in.position();
        const int32_t count = in.readInt();
        // A file that holds them all is past the limit, not cut: refused
        // as such, without the line for a count that does not fit.
        if (count > maxRecordCount && in.canHold(int64_t(count) * zoneRecordBytes)) {
            failPastRecordLimit(in, "lights section: the world", count, zoneRecordBytes, "light zones", "a world");
        }
        if (!countFits(count, zoneRecordBytes, in)) {
            std::fprintf(stderr, "lights section: light-zone count %d at byte %lld does not fit the %lld bytes left\n",
                         count, static_cast<long long>(countOffset), static_cast<long long>(in.remaining()));
            failAsEndOfFile(in, "light-zone count " + std::to_string(count));
        }
        for (int32_t record = 0; record < count; ++record) {
            readZone(in, record);
        }
    } catch (const std::bad_alloc&) {
        throw;  // out of memory is no end of file: the loader fails
    } catch (const std::exception&) {
        std::fputs("EOF", stdout);
    }
}

// One light-zone record. A weight or position that is not a finite float is
// dropped with a line on stderr and the record is read on, so that the rest
// of the file stays in step: bad weights leave the zone purely ambient, a bad
// light is left out.
void LightManager::readZone(DataInputStream& in, int32_t record)
{
    const int64_t recordOffset = in.position();
    const int32_t id = in.readInt();
    float weights[3] = {};
    bool weightsFinite = true;
    for (float& weight : weights) {
        weightsFinite = readFloat(in, weight, record, "weight") && weightsFinite;
    }
    LightZone* zone = getZone(id);
    if (weightsFinite) {
        zone->setWeights(weights[0], weights[1], weights[2]);
    } else {
        std::fprintf(stderr, "lights section: record %d at byte %lld: weights not finite, zone %d stays ambient\n",
                     record, static_cast<long long>(recordOffset), id);
        zone->setWeights(0.0f, 0.0f, 0.0f);
    }

    const int64_t countOffset = in.position();
    const int32_t lightCount = in.readInt();
    if (lightCount > maxRecordCount && in.canHold(int64_t(lightCount) * lightRecordBytes)) {
        failPastRecordLimit(in, "lights section: record " + std::to_string(record) + " (zone " + std::to_string(id) + ")",
                            lightCount, lightRecordBytes, "lights", "a light zone");
    }
    if (!countFits(lightCount, lightRecordBytes, in)) {
        std::fprintf(stderr, "lights section: record %d: light count %d at byte %lld does not fit the %lld bytes left\n",
                     record, lightCount, static_cast<long long>(countOffset),
                     static_cast<long long>(in.remaining()));
        failAsEndOfFile(in, "light count " + std::to_string(lightCount));
    }
    for (int32_t light = 0; light < lightCount; ++light) {
        const int64_t lightOffset = in.position();
        float position[3] = {};
        bool finite = true;
        for (float& coordinate : position) {
            finite = readFloat(in, coordinate, record, "light position") && finite;
        }
        if (!finite) {
            std::fprintf(stderr, "lights section: record %d, light %d at byte %lld: position not finite, left out\n",
                         record, light, static_cast<long long>(lightOffset));
            continue;
        }
        zone->addLight(position[0], position[1], position[2]);
    }
}

LightZone* LightManager::getZone(int32_t id)
{
    const auto found = zoneIndex.find(id);
    if (found != zoneIndex.end()) {
        return found->second;
    }
    zones.push_back(std::make_unique<LightZone>(id));
    LightZone* zone = zones.back().get();
    zoneIndex.emplace(id, zone);
    return zone;
}

const LightZone* LightManager::findZone(int32_t id) const
{
    const auto found = zoneIndex.find(id);
    return found != zoneIndex.end() ? found->second : nullptr;
}

// Ambient is the zone's share as it stands; directional is the share times
// how squarely the tile's normal faces the light, never more than the share.
void LightManager::lightTile(Tile& tile, const LightZone& zone)
{
    tile.ambientLight = zone.ambientWeight;
    const float share = zone.directionalWeight;
    const float facing = tile.normal.dot(zone.direction);
    tile.directionalLight = std::min(share * std::max(0.0f, facing), share);
    tile.lit = 0;
}

void LightManager::prepareTile(Tile& tile)
{
    LightZone* zone = getZone(tile.zoneId);
    lightTile(tile, *zone);
    if (zone->hasPointLights()) {
        sampleTile(tile, *zone);
    }
}
