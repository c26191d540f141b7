#include "lighting/SurfaceCache.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "lighting/LightMap.h"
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

// Texels of one row for the 8-lane fill: their palette indices, the palette
// (with room for a 4-byte read at its last entry), and either a light value
// per texel (raised by the brightness, at most 255) or one level for all
// (256: unlit, the colour as it is).
struct TexelRun {
    const uint8_t* palette;
    const uint8_t* index;
    const uint8_t* light;
    uint8_t brightness;
    int32_t level;
    bool marked;
    int32_t key;
    uint8_t* out;
};

// The levels of the eight texels from `done` on, one per 32-bit lane.
__attribute__((target("avx2"))) __m256i levelsOf(const TexelRun& run, int32_t done)
{
    if (!run.light) {
        return _mm256_set1_epi32(run.level);
    }
    const __m128i light = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(run.light + done));
    return _mm256_cvtepu8_epi32(_mm_adds_epu8(light, _mm_set1_epi8(char(run.brightness))));
}

// The first count / 8 * 8 texels, eight at a time, exactly as the plain
// fill makes them: each colour byte c becomes (c * level) >> 8 (the
// multiplication table's entry) in 16-bit lanes, where c * 256 still fits.
// Returns how many were done.
__attribute__((target("avx2"))) int32_t fillGroups(const TexelRun& run, int32_t count)
{
    const __m256i zero = _mm256_setzero_si256();
    int32_t done = 0;
    for (; done + 8 <= count; done += 8) {
        const __m256i index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run.index + done)));
        const __m256i offsets = _mm256_add_epi32(index, _mm256_slli_epi32(index, 1));
        const __m256i colours = _mm256_i32gather_epi32(reinterpret_cast<const int*>(run.palette), offsets, 1);
        const __m256i levels = levelsOf(run, done);
        // Each level in both 16-bit halves of its lane, then beside the four
        // bytes of its texel as the byte-to-word unpacking lays them out.
        const __m256i twice = _mm256_or_si256(levels, _mm256_slli_epi32(levels, 16));
        const __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(colours, zero), _mm256_unpacklo_epi32(twice, twice));
        const __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(colours, zero), _mm256_unpackhi_epi32(twice, twice));
        const __m256i lit = _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
        if (run.marked) {
            const __m256i shown =
                _mm256_andnot_si256(_mm256_cmpeq_epi32(index, _mm256_set1_epi32(run.key)), _mm256_set1_epi32(1 << 24));
            const __m256i texels = _mm256_or_si256(_mm256_and_si256(lit, _mm256_set1_epi32(0x00ffffff)), shown);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.out + 4 * size_t(done)), texels);
            continue;
        }
        // Per half: four texels' red, green, blue in the first twelve bytes;
        // the low half's spare four are overwritten by the high half.
        const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6,
                                               8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        const __m256i rgb = _mm256_shuffle_epi8(lit, order);
        uint8_t* to = run.out + 3 * size_t(done);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(rgb));
        const __m128i upper = _mm256_extracti128_si256(rgb, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 12), upper);
        const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(upper, 8));
        std::memcpy(to + 20, &last, 4);
    }
    return done;
}

const bool wideFills = __builtin_cpu_supports("avx2");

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
    const int32_t height = recipe.texture->height;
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

// Surfaces differ in size, so their rows are handed out a few at a time
// rather than dealt out in advance.
void SurfaceCache::fillPending()
{
    // Most frames have nothing waiting: reading the counter, unlike taking
    // from it, does not make the threads queue for its cache line.
    if (nextPending.load(std::memory_order_relaxed) >= pending.size()) {
        return;
    }
    for (size_t i = nextPending++; i < pending.size(); i = nextPending++) {
        fill(*pending[i].surface, pending[i].recipe, pending[i].firstRow, pending[i].endRow);
    }
}

void SurfaceCache::endPending()
{
    pending.clear();
    nextPending = 0;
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
