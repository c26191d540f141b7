#include "lighting/SurfaceCache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "lighting/LightMap.h"
#include "lighting/TexelRun.h"
#include "platform/Lanes.h"
#include "world/Texture.h"

namespace {

SurfaceCache* singleInstance = nullptr;

// The colour of an unlit surface passes through unchanged; lit colours go
// through a row of the multiplication table instead.
constexpr std::array<uint8_t, 256> identityRow = [] {
    std::array<uint8_t, 256> row{};
    for (int i = 0; i < 256; ++i) {
        row[size_t(i)] = uint8_t(i);
    }
    return row;
}();

constexpr size_t paletteBytes = 768;

const bool wideFills = lanes::wideLanesRun();

}  // namespace

SurfaceCache* SurfaceCache::instance()
{
    if (!singleInstance) {
        singleInstance = new SurfaceCache();
    }
    return singleInstance;
}

SurfaceCache::SurfaceCache()
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            mulTable[a][b] = uint8_t((a * b) >> 8);
        }
    }
}

SurfaceCache::~SurfaceCache()
{
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
}

int32_t SurfaceCache::addUnlit(const Texture& texture, bool deferFill)
{
    return add(texture, nullptr, 0, false, deferFill);
}

int32_t SurfaceCache::addLit(const Texture& texture, const LightMap* lightMap, uint8_t brightness, bool deferFill)
{
    return add(texture, lightMap, brightness, true, deferFill);
}

// Every add spends an id, even one that finds no free slot: ids are never
// handed out twice.
int32_t SurfaceCache::add(const Texture& texture, const LightMap* lightMap, uint8_t brightness, bool lit,
                          bool deferFill)
{
    const int32_t id = nextId++;
    const auto slot = std::find(slots.begin(), slots.end(), nullptr);
    if (slot == slots.end()) {
        return Full;
    }
    *slot = build(id, {&texture, lightMap, brightness, lit}, deferFill);
    if (!*slot) {
        return OutOfMemory;
    }
    const int index = int(slot - slots.begin());
    slotById[id] = index;
    ages[size_t(index)] = 0;
    return id;
}

// In place: the same slot and id, a fresh surface of age 0. A surface of the
// texture's size and kind keeps its storage (every byte is written again);
// otherwise the old surface is freed first, so a failed build leaves the slot
// empty.
int32_t SurfaceCache::rebuildLit(int32_t id, const Texture& texture, const LightMap* lightMap, uint8_t brightness,
                                 bool deferFill)
{
    std::unique_ptr<Surface>* slot = slotOf(id);
    if (!slot) {
        return NotFound;
    }
    const Recipe recipe{&texture, lightMap, brightness, true};
    if (fits(**slot, texture)) {
        Surface& surface = **slot;
        dropPending(surface);
        ages[size_t(slot - slots.data())] = 0;
        surface.transparentKey = texture.transparentKey;
        paint(surface, recipe, deferFill);
        return id;
    }
    release(*slot);
    *slot = build(id, recipe, deferFill);
    if (!*slot) {
        return OutOfMemory;
    }
    slotById[id] = int(slot - slots.data());
    ages[size_t(slot - slots.data())] = 0;
    return id;
}

Surface* SurfaceCache::find(int32_t id)
{
    std::unique_ptr<Surface>* slot = slotOf(id);
    if (!slot) {
        return nullptr;
    }
    ages[size_t(slot - slots.data())] = 0;
    return slot->get();
}

// One pass: every surface grows older by one, and one that has gone more than
// MaxAge passes without a find is dropped.
void SurfaceCache::endFrame()
{
    liveCount = 0;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (!slots[slot]) {
            continue;
        }
        if (++ages[slot] > MaxAge) {
            release(slots[slot]);
            continue;
        }
        ++liveCount;
    }
}

// Ids are never handed out twice, so at most one slot holds an id and the
// index gives the same slot as a scan from slot 0 would.
std::unique_ptr<Surface>* SurfaceCache::slotOf(int32_t id)
{
    const auto hit = slotById.find(id);
    if (hit == slotById.end()) {
        return nullptr;
    }
    std::unique_ptr<Surface>& slot = slots[size_t(hit->second)];
    return slot && slot->id == id ? &slot : nullptr;
}

void SurfaceCache::release(std::unique_ptr<Surface>& slot)
{
    dropPending(*slot);
    slotById.erase(slot->id);
    slot.reset();
}

// A surface rebuilt twice before the fill is filled once, as the second.
void SurfaceCache::dropPending(const Surface& surface)
{
    std::erase_if(pending, [&](const PendingFill& fill) { return fill.surface == &surface; });
}

// A true-colour copy of the texture: 3 bytes per texel, or 4 with a coverage
// byte (0 where the texel shows the transparent key) when it has a key. Lit,
// each colour byte c becomes c * L / 256 rounded down, L being the brightness
// plus the texel's light-map value, at most 255. Null when the texture has no
// pixels to copy or memory runs out.
std::unique_ptr<Surface> SurfaceCache::build(int32_t id, const Recipe& recipe, bool deferFill)
{
    std::unique_ptr<Surface> surface = allocate(id, *recipe.texture);
    if (surface) {
        paint(*surface, recipe, deferFill);
    }
    return surface;
}

// The pixels now, or (deferFill) queued in runs of rows.
void SurfaceCache::paint(Surface& surface, const Recipe& recipe, bool deferFill)
{
    surface.paintNumber = ++paints;
    const int32_t height = recipe.texture->height;
    surface.awaitingPixels = deferFill && height > 0;
    if (!deferFill) {
        fill(surface, recipe, 0, height);
        return;
    }
    const int32_t rows = std::max(1, texelsPerFill / std::max(1, recipe.texture->width));
    for (int32_t first = 0; first < height; first += rows) {
        pending.push_back({&surface, recipe, first, std::min(height, first + rows)});
    }
}

// What allocate would give the texture: its size, its kind, every byte.
bool SurfaceCache::fits(const Surface& surface, const Texture& texture)
{
    if (!canCopy(texture)) {
        return false;
    }
    const int32_t format = texture.transparentKey != -1 ? Image::RgbMarker : Image::Rgb;
    return surface.format == format && surface.width == texture.width && surface.height == texture.height &&
           surface.pixels.size() == size_t(texture.width) * size_t(texture.height) * size_t(Image::bytesPerPixel(format));
}

// A texture that failed to read may promise a size its storage lacks.
bool SurfaceCache::canCopy(const Texture& texture)
{
    return texture.format == Image::Palettised && texture.width >= 0 && texture.height >= 0 && texture.hasPixels() &&
           texture.palette.size() >= 768;
}

void SurfaceCache::fillPending(size_t piece)
{
    const PendingFill& waiting = pending[piece];
    fill(*waiting.surface, waiting.recipe, waiting.firstRow, waiting.endRow);
}

void SurfaceCache::fillPending()
{
    for (size_t piece = 0; piece < pending.size(); ++piece) {
        fillPending(piece);
    }
    endPending();
}

void SurfaceCache::endPending()
{
    for (const PendingFill& waiting : pending) {
        waiting.surface->awaitingPixels = false;
    }
    pending.clear();
}

std::unique_ptr<Surface> SurfaceCache::allocate(int32_t id, const Texture& texture)
{
    if (!canCopy(texture)) {
        return nullptr;
    }
    std::unique_ptr<Surface> surface;
    const int32_t key = texture.transparentKey;
    const bool marked = key != -1;
    try {
        surface = std::make_unique<Surface>();
        // fill writes every byte before the surface is read.
        surface->allocateForOverwrite(texture.width, texture.height, marked ? Image::RgbMarker : Image::Rgb);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    surface->id = id;
    surface->transparentKey = key;
    return surface;
}

void SurfaceCache::fill(Surface& surface, const Recipe& recipe, int32_t firstRow, int32_t endRow) const
{
    const Texture& texture = *recipe.texture;
    const LightMap* lightMap = recipe.lightMap;
    const uint8_t brightness = recipe.brightness;
    const bool lit = recipe.lit;
    const int32_t key = texture.transparentKey;
    const bool marked = key != -1;
    const int width = texture.width;
    const size_t bytesPerPixel = marked ? 4 : 3;
    const uint8_t* palette = texture.palette.data();
    const uint8_t* index = texture.pixels.data() + size_t(firstRow) * size_t(width);
    uint8_t* out = surface.pixels.data() + size_t(firstRow) * size_t(width) * bytesPerPixel;
    // One texel: its three colour bytes through a row of the multiplication
    // table (the identity when unlit), and its coverage byte when keyed.
    const auto put = [&](const uint8_t* scale) {
        const uint8_t* colour = palette + size_t(*index) * 3;
        out[0] = scale[colour[0]];
        out[1] = scale[colour[1]];
        out[2] = scale[colour[2]];
        if (marked) {
            out[3] = *index == key ? 0 : 1;
        }
        ++index;
        out += bytesPerPixel;
    };
    // mulTable is symmetric: row L, column c is c * L / 256.
    const uint8_t* plain = lit ? mulTable[brightness] : identityRow.data();
    std::array<uint8_t, paletteBytes + 4> padded{};
    std::memcpy(padded.data(), palette, paletteBytes);
    TexelRun run{padded.data(), nullptr, nullptr, brightness, lit ? brightness : 256, marked, key, nullptr};
    // The first texels of a stretch eight at a time where the processor can;
    // returns how many, index and out moved past them.
    const auto putGroups = [&](const uint8_t* light, int count) {
        if (!wideFills) {
            return 0;
        }
        run.index = index;
        run.light = light;
        run.out = out;
        const int done = fillGroups(run, count);
        index += done;
        out += size_t(done) * bytesPerPixel;
        return done;
    };
    for (int y = firstRow; y < endRow; ++y) {
        // A light map is as large as the texture its material showed at load
        // time; an animation frame of another size reads it only where it
        // reaches, and the brightness alone elsewhere.
        int x = 0;
        if (lit && lightMap && y < lightMap->height) {
            const uint8_t* lightRow = lightMap->data.data() + size_t(y) * size_t(lightMap->width);
            const int lightSpan = std::min(width, lightMap->width);
            x = putGroups(lightRow, lightSpan);
            for (; x < lightSpan; ++x) {
                put(mulTable[std::min(255, brightness + lightRow[x])]);
            }
        }
        x += putGroups(nullptr, width - x);
        for (; x < width; ++x) {
            put(plain);
        }
    }
}
