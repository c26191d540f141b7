/*
 * Paints wall, floor, sky and effect images from arithmetic alone, one texel at a time. Each
 * texture method hands makeTexture a function that returns a palette index per texel, then fills
 * the palette with colour ramps; the index ranges used in the function and the ramps set
 * afterwards have to agree. Sprites skip the palette and write alpha and colour directly through
 * makeSprite. Variation comes from noise built on one hash of coordinates and a seed, so no state
 * is carried from one call to the next.
 */
#include "worldgen/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "geometry/Vec.h"
#include "world/Tile.h"

namespace io {

namespace {

struct Rgb {
    int r, g, b;
};

// Integer hash of a lattice point: the only source of randomness, so the
// textures are the same on every run and every machine.
uint32_t hash(int x, int y, int seed) {
    // The casts to unsigned make negative coordinates and overflowing products wrap in a defined
    // way.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    // Folds the high bits down into the low ones, which matters because random01 keeps just the
    // lowest 16.
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Both ends can occur: 0 gives 0.0 and 0xFFFF gives 1.0 exactly.
float random01(int x, int y, int seed) { return float(hash(x, y, seed) & 0xFFFFu) / 65535.0f; }

// Maps 0 to 0 and 1 to 1 with zero slope at both ends, so noise cells join without a visible
// crease. At 0.25 it gives 0.15625.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }
float clamp01(float t) { return std::min(1.0f, std::max(0.0f, t)); }
// The % operator keeps the sign of v, so wrap(-1, 8) first gets -1 and is then lifted to 7. The
// period must be positive.
int wrap(int v, int period) {
    int r = v % period;
    return r < 0 ? r + period : r;
}

// Value noise on a lattice of periodX x periodY cells that repeats at the
// period; x and y are in cells.
float valueNoise(float x, float y, int periodX, int periodY, int seed) {
    // Floor, not a plain cast to int, because lava and fire sample at negative coordinates, where
    // a cast would round towards zero and push tx out of 0..1.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = smooth(x - fx), ty = smooth(y - fy);
    // Each neighbour is wrapped on its own: with a period of 8, cell 7 blends towards column 0,
    // which is what closes the seam.
    int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    float top = lerp(random01(x0, y0, seed), random01(x1, y0, seed), tx);
    float bottom = lerp(random01(x0, y1, seed), random01(x1, y1, seed), tx);
    return lerp(top, bottom, ty);
}

// Fractal sum of value noise, tileable over a width x height texture: the
// first octave has cellsX x cellsY cells across it, each further one twice as
// many at half the weight. Result in 0..1.
float fbm(float x, float y, int width, int height, int cellsX, int cellsY, int octaves, int seed) {
    // Dividing by the summed weights keeps the result in 0..1 whatever the number of octaves; four
    // of them add up to 1.875. At least one octave is needed, or the division is 0 / 0.
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        int cx = cellsX << o, cy = cellsY << o;
        // The lattice period equals the number of cells across the texture, so every octave
        // repeats exactly at its edges. Half a texel is added to sample at texel centres, and the
        // seed moves by 101 per octave so that the layers don't repeat one another's pattern.
        sum += weight * valueNoise((x + 0.5f) * float(cx) / float(width), (y + 0.5f) * float(cy) / float(height),
                                   cx, cy, seed + o * 101);
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// Three-dimensional value noise without a period, for the sky, which is
// sampled by direction rather than by texel.
float valueNoise3(float x, float y, float z, int seed) {
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = int(fx), iy = int(fy), iz = int(fz);
    float tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
    // The hash takes two coordinates, so the z layer is folded into the seed, with a wide stride
    // between layers.
    auto at = [&](int dx, int dy, int dz) { return random01(ix + dx, iy + dy, seed + (iz + dz) * 7919); };
    float z0 = lerp(lerp(at(0, 0, 0), at(1, 0, 0), tx), lerp(at(0, 1, 0), at(1, 1, 0), tx), ty);
    float z1 = lerp(lerp(at(0, 0, 1), at(1, 0, 1), tx), lerp(at(0, 1, 1), at(1, 1, 1), tx), ty);
    return lerp(z0, z1, tz);
}

// A palette made of ramps: `count` entries from `first` on, blended through
// the given colour stops. A texel picks its entry by ramp and level.
class Palette {
public:
    // Keeps a reference and writes straight into the texture's own palette, which is why a
    // temporary Palette is enough for a single ramp. The array must outlive the object.
    explicit Palette(std::array<uint8_t, 768>& entries) : entries(entries) {}

    void ramp(int first, int count, std::initializer_list<Rgb> stops) {
        // Needs at least two stops, since s.size() - 2 is unsigned and would wrap round for fewer.
        std::vector<Rgb> s(stops);
        for (int i = 0; i < count; ++i) {
            float t = count > 1 ? float(i) / float(count - 1) : 0.0f;
            float pos = t * float(s.size() - 1);
            // Holds the last entry inside the final segment: with three stops it has pos 2, so k
            // becomes 1 and f 1, which lands exactly on the third colour.
            size_t k = std::min(size_t(pos), s.size() - 2);
            float f = pos - float(k);
            set(first + i, {int(lerp(float(s[k].r), float(s[k + 1].r), f) + 0.5f),
                            int(lerp(float(s[k].g), float(s[k + 1].g), f) + 0.5f),
                            int(lerp(float(s[k].b), float(s[k + 1].b), f) + 0.5f)});
        }
    }

    // Three bytes per entry, so the index has to be within 0..255. The channels are clamped, the
    // index is not.
    void set(int index, Rgb c) {
        entries[size_t(index) * 3] = uint8_t(std::clamp(c.r, 0, 255));
        entries[size_t(index) * 3 + 1] = uint8_t(std::clamp(c.g, 0, 255));
        entries[size_t(index) * 3 + 2] = uint8_t(std::clamp(c.b, 0, 255));
    }

private:
    std::array<uint8_t, 768>& entries;
};

// Entry of a ramp of `count` entries starting at `first` for a level in 0..1.
uint8_t level(int first, int count, float t) { return uint8_t(first + int(clamp01(t) * float(count - 1) + 0.5f)); }

// Stores rows one after another, starting with y = 0. The palette is left for the caller to fill,
// and indexAt must give the same type on all its return paths.
template <class IndexAt>
TextureRecord makeTexture(int width, int height, IndexAt indexAt) {
    TextureRecord texture;
    texture.width = width;
    texture.height = height;
    texture.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) texture.pixels[size_t(y) * size_t(width) + size_t(x)] = indexAt(x, y);
    return texture;
}

// Periodic distance along one axis of a texture that repeats every `size`.
float wrappedDelta(float a, float b, int size) {
    // For a size of 128, positions 2 and 126 are 124 apart directly but 4 apart across the edge,
    // and 4 is returned. Both positions must lie within one period.
    float d = std::fabs(a - b);
    return std::min(d, float(size) - d);
}

// The sky box's cube corners relative to the eye and the corners of its six
// faces in slot order (Left, Front, Down, Top, Right, Back).
constexpr float SkyHalf = 256.0f;
// Takes the letters 'A' to 'H' and uses them as an index without a check. The table is static, so
// the returned reference stays valid.
const Vec& skyCorner(char name) {
    static const Vec corners[8] = {{-SkyHalf, SkyHalf, SkyHalf},   {SkyHalf, SkyHalf, SkyHalf},
                                   {SkyHalf, -SkyHalf, SkyHalf},   {-SkyHalf, -SkyHalf, SkyHalf},
                                   {-SkyHalf, SkyHalf, -SkyHalf},  {SkyHalf, SkyHalf, -SkyHalf},
                                   {SkyHalf, -SkyHalf, -SkyHalf},  {-SkyHalf, -SkyHalf, -SkyHalf}};
    return corners[name - 'A'];
}
// The order of the letters counts, not just the set: skyFace passes them to the tile in this order
// and solves its mapping from the first three.
constexpr const char* SkyFaceCorners[6] = {"EADH", "ABCD", "DCGH", "EFBA", "BFGC", "FEHG"};

struct Direction {
    float x, y, z;
};

// Colour of the sky seen along a unit direction, as a (height band, whiteness)
// pair of palette coordinates: 32 bands from below the horizon to the zenith,
// 8 steps from clear blue to cloud white.
constexpr int SkyBands = 32;
// Bands times whites must not exceed 256, because both are packed into one palette index; 32 x 8
// fills it exactly.
constexpr int SkyWhites = 8;
void skyLevels(const Direction& d, float& band, float& white) {
    float e = d.y;
    // The square root, with its sign kept, spends more bands near the horizon: a height of 0.25 is
    // already halfway up, at 0.5.
    float f = e >= 0.0f ? std::sqrt(e) : -std::sqrt(-e);
    // The horizon lands at about 0.057, or 1.75 on the scale of 32 bands, and everything with f at
    // or below -0.06 falls into band 0.
    band = clamp01((f + 0.06f) / 1.06f);
    float clouds = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < 4; ++o) {
        float s = 3.0f * float(1 << o);
        // Stretching y by 1.8 makes the noise change faster with height than sideways, which
        // flattens the clouds.
        clouds += weight * valueNoise3(d.x * s, d.y * s * 1.8f, d.z * s, 77 + o);
        total += weight;
        weight *= 0.5f;
    }
    clouds /= total;
    // Cloud starts where the noise passes 0.48 and is full near 0.79. The second factor removes it
    // at and below the horizon and lets it in fully from a height of 1/6.
    float cover = clamp01((clouds - 0.48f) * 3.2f) * clamp01(e * 6.0f);
    // The sun stands low in front of the courtyard's far wall.
    Direction sun{-0.45f, 0.42f, 0.79f};
    // Both vectors are of about unit length, so this is close to the cosine of the angle to the
    // sun. The disc starts at 0.985 and is full at 0.9975.
    float s = d.x * sun.x + d.y * sun.y + d.z * sun.z;
    float glow = clamp01((s - 0.985f) * 80.0f);
    white = std::max(cover, glow);
}

// Ordered dither threshold (4 x 4 Bayer) in 0..1: hides the steps of the
// sky's short ramps.
float bayer(int x, int y) {
    // Adding half a step keeps thresholds between 1/32 and 31/32, so an exact level is never
    // dithered upwards. The mask with 3 repeats the matrix every four texels.
    static const int matrix[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    return (float(matrix[(y & 3) * 4 + (x & 3)]) + 0.5f) / 16.0f;
}

// The fraction between two steps decides how many texels take the upper one. A value of 0.5 over 8
// steps gives 3.5, so half the texels of each 4 x 4 block get 3 and half get 4.
int dithered(float value, int steps, int x, int y) {
    float v = value * float(steps - 1);
    int base = int(v);
    return std::min(steps - 1, base + ((v - float(base)) > bayer(x, y) ? 1 : 0));
}

// Sprites: ARGB texels from a function giving alpha and colour.
template <class TexelAt>
SpriteRecord makeSprite(int width, int height, TexelAt texelAt) {
    SpriteRecord sprite;
    sprite.width = width;
    sprite.height = height;
    sprite.pixels.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Reset for each texel, so a texelAt that sets neither leaves a fully transparent
            // black one.
            float alpha = 0.0f;
            Rgb c{0, 0, 0};
            texelAt(x, y, alpha, c);
            // Four bytes per texel in the order alpha, red, green, blue.
            uint8_t* p = &sprite.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(clamp01(alpha) * 255.0f + 0.5f);
            p[1] = uint8_t(std::clamp(c.r, 0, 255));
            p[2] = uint8_t(std::clamp(c.g, 0, 255));
            p[3] = uint8_t(std::clamp(c.b, 0, 255));
        }
    return sprite;
}

// Truncates to whole numbers, whereas Palette::ramp rounds. t is not clamped here, so callers keep
// it in 0..1.
Rgb mix(Rgb a, Rgb b, float t) {
    return {int(lerp(float(a.r), float(b.r), t)), int(lerp(float(a.g), float(b.g), t)),
            int(lerp(float(a.b), float(b.b), t))};
}

// A round glow: alpha falls from the centre to the rim.
template <class ColourAt>
SpriteRecord glowSprite(int size, float hardness, ColourAt colourAt) {
    // Distances are scaled so that the rim lies at radius 1, and the corners beyond it come out
    // transparent. Alpha is full where inner reaches 1 / hardness: a hardness of 3 keeps the glow
    // solid out to two thirds of the radius. The colour function gets the unscaled inner value.
    float c = float(size) * 0.5f;
    return makeSprite(size, size, [&](int x, int y, float& alpha, Rgb& colour) {
        float dx = (float(x) + 0.5f - c) / c, dy = (float(y) + 0.5f - c) / c;
        float r = std::sqrt(dx * dx + dy * dy);
        float inner = clamp01(1.0f - r);
        alpha = clamp01(inner * hardness);
        colour = colourAt(inner);
    });
}

}  // namespace

TextureRecord TextureGenerator::brick(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        // Four bricks across and eight rows down, so size must be at least 8, and a multiple of 8
        // for the pattern to meet itself at the edges.
        int bw = size / 4, bh = size / 8;
        int row = y / bh;
        // Shifts odd rows by half a brick, 16 texels at size 128. Wrapping by size gives both
        // halves of a brick cut by the edge the same sx / bw, and so the same tone.
        int sx = (x + (row % 2) * bw / 2) % size;
        int lx = sx % bw, ly = y % bh;
        float grain = fbm(float(x), float(y), size, size, 8, 8, 4, 11);
        // Mortar has its own ramp at 192..255, while bricks stay within 0..191; the two ramp calls
        // below rely on that split.
        if (lx < 2 || ly < 2) return level(192, 64, 0.2f + 0.7f * grain);
        float tone = random01(sx / bw, row, 12);
        float v = 0.22f + 0.3f * tone + 0.45f * grain;
        if (lx == 2 || ly == 2) v *= 0.75f;  // the shadow under the joint above
        return level(0, 192, v);
    });
    Palette p(t.palette);
    p.ramp(0, 192, {{58, 22, 16}, {136, 58, 38}, {196, 112, 76}});
    p.ramp(192, 64, {{82, 78, 72}, {176, 170, 160}});
    return t;
}

TextureRecord TextureGenerator::woodFloor(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        int ph = size / 8;
        int plank = y / ph;
        // Each plank row gets one seam at a hashed position, and the boards on its two sides take
        // different tones.
        int seam = int(hash(plank, 0, 21) % uint32_t(size));
        if (y % ph == 0 || x == seam) return level(0, 256, 0.05f);
        float tone = random01(plank, x < seam ? 0 : 1, 22);
        // Two cells across against 32 down draws the grain out along the plank.
        float grain = fbm(float(x), float(y), size, size, 2, 32, 3, 23);
        // A triangle wave that runs through six cycles as grain goes from 0 to 1, turning smooth
        // noise into growth rings.
        float rings = std::fabs(grain * 6.0f - std::floor(grain * 6.0f) - 0.5f) * 2.0f;
        return level(0, 256, 0.28f + 0.3f * tone + 0.25f * grain + 0.15f * rings);
    });
    Palette(t.palette).ramp(0, 256, {{52, 30, 14}, {128, 80, 40}, {206, 150, 92}});
    return t;
}

TextureRecord TextureGenerator::panelling(int width, int height) {
    TextureRecord t = makeTexture(width, height, [=](int x, int y) {
        // Panels are as wide as the texture is high, so the width should be a multiple of the
        // height. At height 128 the moulding takes 16 rows, and the field spans px 16..111 and fy
        // 16..95.
        int panel = height, px = x % panel;
        int moulding = height / 8;
        float grain = fbm(float(x), float(y), width, height, 32, 2, 3, 27);
        if (y < moulding) return level(0, 192, (y < 2 ? 0.85f : y >= moulding - 2 ? 0.1f : 0.55f) + 0.2f * grain);
        // The frame around each panel's sunken field, lit from above: its
        // top and left bevels bright, its bottom and right ones dark.
        int inset = panel / 8, fy = y - moulding;
        int fieldHeight = height - moulding;
        bool inField = px >= inset && px < panel - inset && fy >= inset && fy < fieldHeight - inset;
        float tone = random01(x / panel, 0, 28);
        if (!inField) {
            // The lip next to the field is lit the other way round from the outer edge: bright
            // just past its right and bottom sides, dark just before its left and top. That
            // reversal makes the field look sunken. Where both tests hold, the bright one wins.
            bool topLeft = px < 3 || fy < 3 || (px >= panel - inset && px < panel - inset + 2) ||
                           (fy >= fieldHeight - inset && fy < fieldHeight - inset + 2);
            bool bottomRight = px >= panel - 3 || fy >= fieldHeight - 3 || (px >= inset - 2 && px < inset) ||
                               (fy >= inset - 2 && fy < inset);
            float v = topLeft ? 0.75f : bottomRight ? 0.12f : 0.45f;
            return level(0, 192, v + 0.2f * grain);
        }
        return level(0, 192, 0.25f + 0.15f * tone + 0.35f * grain);
    });
    Palette p(t.palette);
    p.ramp(0, 192, {{40, 20, 10}, {110, 62, 30}, {190, 130, 70}});
    return t;
}

TextureRecord TextureGenerator::plaster(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        // Drawn on two sides only, as the next repeat supplies the joint on the other two.
        if (x < 2 || y < 2) return level(0, 256, 0.15f);  // the joints between ceiling panels
        float n = fbm(float(x), float(y), size, size, 4, 4, 5, 31);
        return level(0, 256, 0.35f + 0.6f * n);
    });
    Palette(t.palette).ramp(0, 256, {{118, 110, 98}, {236, 230, 214}});
    return t;
}

TextureRecord TextureGenerator::stone(int size, int seed) {
    // At size 128 this gives 5 cells of 25.6 texels; the cell size is a float so that a whole
    // number of cells always spans the texture.
    int cells = std::max(2, size / 24);
    float cell = float(size) / float(cells);
    TextureRecord t = makeTexture(size, size, [=](int x, int y) {
        // Nearest and second nearest jittered point: blocks with dark joints.
        float best = 1e9f, second = 1e9f;
        int owner = 0;
        for (int cy = 0; cy < cells; ++cy)
            for (int cx = 0; cx < cells; ++cx) {
                // The jitter keeps each point within 0.2..0.8 of its cell, so neighbouring points
                // stay at least 0.4 of a cell apart and no block shrinks to a sliver.
                float px = (float(cx) + 0.2f + 0.6f * random01(cx, cy, seed)) * cell;
                float py = (float(cy) + 0.2f + 0.6f * random01(cx, cy, seed + 1)) * cell;
                // Measuring across the edges lets a block continue into the next repeat.
                float dx = wrappedDelta(float(x), px, size), dy = wrappedDelta(float(y), py, size);
                float d = std::sqrt(dx * dx + dy * dy);
                if (d < best) {
                    // The old nearest point has to move down to second before it is replaced, or
                    // the joint test would compare the wrong pair.
                    second = best;
                    best = d;
                    owner = cy * cells + cx;
                } else if (d < second) {
                    second = d;
                }
            }
        float grain = fbm(float(x), float(y), size, size, 4, 4, 4, seed + 2);
        // The two distances are equal on the border between blocks, so a small difference marks
        // the joint.
        if (second - best < 2.0f) return level(0, 256, 0.08f + 0.15f * grain);
        float tone = random01(owner, 0, seed + 3);
        return level(0, 256, 0.3f + 0.3f * tone + 0.4f * grain);
    });
    Palette(t.palette).ramp(0, 256, {{34, 34, 38}, {104, 102, 100}, {176, 170, 158}});
    return t;
}

TextureRecord TextureGenerator::floorTiles(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        int tile = size / 4;
        if (x % tile < 2 || y % tile < 2) return level(240, 16, 0.5f);
        float n = fbm(float(x), float(y), size, size, 8, 8, 3, 41);
        // Four tiles each way is an even number, so the chequer pattern carries on across the
        // edges.
        bool dark = ((x / tile) + (y / tile)) % 2 == 1;
        return dark ? level(120, 120, 0.3f + 0.7f * n) : level(0, 120, 0.4f + 0.6f * n);
    });
    Palette p(t.palette);
    p.ramp(0, 120, {{168, 156, 130}, {232, 222, 196}});
    p.ramp(120, 120, {{40, 56, 76}, {92, 112, 138}});
    p.ramp(240, 16, {{60, 58, 54}, {90, 88, 82}});
    return t;
}

TextureRecord TextureGenerator::metalDoor(int width, int height) {
    TextureRecord t = makeTexture(width, height, [=](int x, int y) {
        int stripeTop = height * 3 / 4;
        // Tested first, so the warning stripe covers the rivets and bevels in its ten rows. At
        // height 128 these are rows 96 to 105.
        if (y >= stripeTop && y < stripeTop + 10)
            return ((x + y) / 6) % 2 == 0 ? level(200, 56, 0.85f) : level(0, 200, 0.1f);
        // Rivets along the frame, every 16 texels.
        for (int ry = 8; ry < height; ry += 16)
            for (int rx : {6, width - 7}) {
                int dx = x - rx, dy = y - ry;
                // The limit of 3 takes in the 3 x 3 texels around the centre. The three towards
                // the top left are bright, the other six duller.
                if (dx * dx + dy * dy <= 3) return level(0, 200, dx + dy < 0 ? 0.95f : 0.55f);
            }
        if (x < 3 || y < 3) return level(0, 200, 0.85f);  // bevel catching the light
        if (x >= width - 3 || y >= height - 3) return level(0, 200, 0.18f);
        float brushed = fbm(float(x), float(y), width, height, 16, 2, 3, 51);
        float fine = random01(x, y, 52);
        return level(0, 200, 0.4f + 0.3f * brushed + 0.08f * fine);
    });
    Palette p(t.palette);
    p.ramp(0, 200, {{46, 50, 58}, {128, 134, 146}, {214, 220, 230}});
    p.ramp(200, 56, {{120, 92, 10}, {246, 204, 40}});
    return t;
}

TextureRecord TextureGenerator::water(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        float n = fbm(float(x), float(y), size, size, 4, 4, 4, 61);
        // Phase grows by 8 over the texture when size is a multiple of 8, so the ripples close at
        // the edge. The noise bends them by up to 10 texels.
        float phase = (float(y) + 10.0f * n) / float(size / 8);
        float ripple = std::fabs(phase - std::floor(phase) - 0.5f) * 2.0f;
        // Squaring the ripple narrows its crests, and the weights add up to 1.
        return level(0, 256, 0.15f + 0.45f * n + 0.4f * ripple * ripple);
    });
    Palette(t.palette).ramp(0, 256, {{8, 34, 80}, {30, 96, 150}, {150, 206, 236}});
    return t;
}

TextureRecord TextureGenerator::grass(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        // About one texel in 1500 becomes a flower, some eleven at size 128, coloured from the
        // separate ramp at 240..255.
        if (hash(x, y, 71) % 1500u == 0) return level(240, 16, random01(x, y, 72));
        float patches = fbm(float(x), float(y), size, size, 4, 4, 3, 73);
        // Cells are 2 texels wide and 8 high, which gives upright streaks. The periods size / 2
        // and size / 8 match those scales, so the streaks tile.
        float blades = valueNoise(float(x) * 0.5f, float(y) * 0.125f, size / 2, size / 8, 74);
        float speck = random01(x, y, 75);
        return level(0, 240, 0.1f + 0.45f * patches + 0.3f * blades + 0.15f * speck);
    });
    Palette p(t.palette);
    p.ramp(0, 240, {{18, 46, 10}, {58, 110, 30}, {140, 186, 72}});
    p.ramp(240, 16, {{220, 190, 40}, {250, 240, 150}});
    return t;
}

TextureRecord TextureGenerator::lava(int size, int frame, int frameCount) {
    // The frames walk round a circle of noise offsets, so the cycle closes.
    static const float circle[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Maps the frame to one of four offsets: with 8 frames, 0 and 1 share the first, 2 and 3 the
    // second.
    int k = wrap(frame, frameCount) * 4 / std::max(1, frameCount);
    float ox = circle[k][0] * float(size) / 8.0f, oy = circle[k][1] * float(size) / 8.0f;
    TextureRecord t = makeTexture(size, size, [=](int x, int y) {
        // Only the flow is shifted, by an eighth of the size; the crust below is sampled in place,
        // so the glow moves underneath a fixed pattern.
        float flow = fbm(float(x) + ox, float(y) + oy, size, size, 4, 4, 4, 81);
        float crust = fbm(float(x), float(y), size, size, 8, 8, 2, 82);
        float heat = flow - 0.35f * crust;
        // May leave 0..1 at both ends; level clamps it, so heat from 0.55 up takes the brightest
        // entry.
        return level(0, 256, (heat - 0.05f) * 2.0f);
    });
    Palette(t.palette).ramp(0, 256, {{30, 4, 2}, {120, 12, 0}, {230, 90, 0}, {255, 200, 40}, {255, 250, 190}});
    return t;
}

TextureRecord TextureGenerator::grate(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        int px = x % 16, py = y % 16;
        bool barX = px < 5, barY = py < 5;
        // The cast keeps the lambda's return type the same as that of level. Bars are 5 texels
        // wide in every 16, which leaves holes of 11 x 11.
        if (!barX && !barY) return uint8_t(0);
        // Rounded bars: brightest along their middle.
        float across = barX && barY ? 0.5f : barX ? float(px) : float(py);
        float shade = barX && barY ? 0.7f : 1.0f - std::fabs(across - 2.0f) / 2.5f;
        float rust = fbm(float(x), float(y), size, size, 8, 8, 2, 91);
        // Starts at entry 1, so no bar texel can take index 0 and turn into a hole.
        return level(1, 255, 0.15f + 0.6f * shade + 0.25f * rust);
    });
    t.transparentKey = 0;
    Palette p(t.palette);
    p.set(0, {255, 0, 255});
    p.ramp(1, 255, {{30, 28, 26}, {100, 86, 70}, {190, 184, 176}});
    return t;
}

TextureRecord TextureGenerator::lamp(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        // Distance to the nearest border, 0 on the outermost ring of texels.
        int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
        if (edge < 3) return level(0, 64, edge == 0 ? 0.2f : 0.7f);
        float c = float(size - 1) * 0.5f;
        float dx = (float(x) - c) / c, dy = (float(y) - c) / c;
        return level(64, 192, 1.0f - 0.6f * std::sqrt(dx * dx + dy * dy));
    });
    Palette p(t.palette);
    p.ramp(0, 64, {{40, 38, 36}, {150, 146, 140}});
    p.ramp(64, 192, {{140, 96, 40}, {255, 210, 120}, {255, 252, 232}});
    return t;
}

TextureRecord TextureGenerator::conveyor(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        if (y < 4 || y >= size - 4) return ((x / 8) % 2 == 0) ? level(200, 56, 0.8f) : level(0, 200, 0.1f);
        // Ribs and edge blocks both repeat every 16 texels, so size should be a multiple of 16.
        float rib = float(x % 16) < 4.0f ? 0.55f : 0.2f;
        float wear = fbm(float(x), float(y), size, size, 4, 4, 3, 101);
        return level(0, 200, rib + 0.3f * wear);
    });
    Palette p(t.palette);
    p.ramp(0, 200, {{14, 14, 16}, {70, 70, 66}, {150, 148, 136}});
    p.ramp(200, 56, {{120, 92, 10}, {246, 204, 40}});
    return t;
}

TextureRecord TextureGenerator::crate(int size) {
    TextureRecord t = makeTexture(size, size, [size](int x, int y) {
        int frame = size / 10;
        int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
        float grain = fbm(float(x), float(y), size, size, 2, 16, 3, 111);
        if (edge < frame) return level(0, 256, (edge == 0 ? 0.05f : 0.45f) + 0.3f * grain);
        // The order of these tests layers the crate: the frame covers the brace, and the brace
        // covers the gaps between boards. At size 128 the frame is 12 texels wide and the brace
        // covers x - y from -6 to 6.
        if (std::abs(x - y) < frame / 2 + 1) return level(0, 256, 0.5f + 0.3f * grain);  // the brace
        if (x % (size / 4) == 0) return level(0, 256, 0.08f);
        return level(0, 256, 0.25f + 0.4f * grain);
    });
    Palette(t.palette).ramp(0, 256, {{50, 30, 12}, {150, 100, 50}, {220, 176, 110}});
    return t;
}

TextureRecord TextureGenerator::skyFace(int slot, int size) {
    // Texel coordinates of corners 0, 1 and 2 as the tile pass derives them
    // from the face's planar mapping; from them the point of the face that
    // each texel shows.
    const char* names = SkyFaceCorners[slot];
    Tile face("sky", skyCorner(names[0]), skyCorner(names[1]), skyCorner(names[2]), skyCorner(names[3]),
              Tile::Wall);
    // Must run before viewVertices is read below, since the texture coordinates come from this
    // mapping.
    face.planarMapping();
    double tu[3], tv[3], p[3][3];
    for (int k = 0; k < 3; ++k) {
        const Vertex& c = face.viewVertices[size_t(k)];
        tu[k] = double(c.u) * size;
        tv[k] = -double(c.v) * size;
        p[k][0] = c.x;
        p[k][1] = c.y;
        p[k][2] = c.z;
    }
    // position = p0 + alpha (u - u0) + beta (v - v0), solved from corners 1 and 2.
    double du1 = tu[1] - tu[0], dv1 = tv[1] - tv[0], du2 = tu[2] - tu[0], dv2 = tv[2] - tv[0];
    // Cramer's rule for two unknowns. The determinant is nonzero as long as the three corners
    // don't lie on one line in texture space.
    double det = du1 * dv2 - du2 * dv1;
    double alpha[3], beta[3];
    for (int a = 0; a < 3; ++a) {
        double e1 = p[1][a] - p[0][a], e2 = p[2][a] - p[0][a];
        alpha[a] = (e1 * dv2 - e2 * dv1) / det;
        beta[a] = (du1 * e2 - du2 * e1) / det;
    }
    TextureRecord t = makeTexture(size, size, [&](int x, int y) {
        double u = x + 0.5 - tu[0], v = y + 0.5 - tv[0];
        double q[3];
        for (int a = 0; a < 3; ++a) q[a] = p[0][a] + alpha[a] * u + beta[a] * v;
        // Scaling to unit length makes the colour depend on direction alone, so faces agree along
        // their shared edges.
        double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        Direction d{float(q[0] / len), float(q[1] / len), float(q[2] / len)};
        float band = 0.0f, white = 0.0f;
        skyLevels(d, band, white);
        // Packs both coordinates into one index, at most 31 * 8 + 7 = 255. The second dither is
        // offset so that the two don't step up on the same texels.
        return uint8_t(dithered(band, SkyBands, x, y) * SkyWhites + dithered(white, SkyWhites, x + 1, y + 2));
    });
    Palette p2(t.palette);
    // Must use the same packing as the texels above. Bands 0 and 1 take the two haze colours as
    // they are; from band 2 on, pale blue deepens towards the zenith.
    for (int b = 0; b < SkyBands; ++b) {
        float h = float(b) / float(SkyBands - 1);
        Rgb base = b < 2 ? mix(Rgb{92, 104, 96}, Rgb{178, 190, 198}, float(b))
                         : mix(Rgb{206, 222, 236}, Rgb{46, 92, 176}, clamp01((h - 0.06f) / 0.94f));
        for (int w = 0; w < SkyWhites; ++w)
            p2.set(b * SkyWhites + w, mix(base, Rgb{252, 250, 244}, float(w) / float(SkyWhites - 1)));
    }
    return t;
}

SpriteRecord TextureGenerator::fireSprite(int frame) {
    const int w = 16, h = 24;
    return makeSprite(w, h, [=](int x, int y, float& alpha, Rgb& colour) {
        float up = 1.0f - (float(y) + 0.5f) / float(h);  // 0 at the bottom row, 1 at the top
        // Each frame samples the noise 1.7 cells away from the last, so the outline changes from
        // frame to frame.
        float flicker = valueNoise(float(x) * 0.4f, float(y) * 0.3f - float(frame) * 1.7f, 64, 64, 121);
        float halfWidth = (0.5f - 0.42f * up) * (0.75f + 0.5f * flicker);
        float dx = std::fabs((float(x) + 0.5f) / float(w) - 0.5f);
        float inner = clamp01(1.0f - dx / std::max(0.01f, halfWidth));
        float heat = inner * (1.0f - 0.7f * up);
        // Opaque over the inner half of the width, and fading out over the top third.
        alpha = clamp01(inner * 2.0f) * clamp01((1.0f - up) * 3.0f);
        // Both blends meet at the same orange at heat 0.6, so there is no jump in colour.
        colour = heat > 0.6f ? mix(Rgb{255, 200, 60}, Rgb{255, 250, 210}, (heat - 0.6f) / 0.4f)
                             : mix(Rgb{180, 30, 0}, Rgb{255, 200, 60}, heat / 0.6f);
    });
}

SpriteRecord TextureGenerator::smokeSprite() {
    return makeSprite(32, 32, [](int x, int y, float& alpha, Rgb& colour) {
        float dx = (float(x) - 15.5f) / 16.0f, dy = (float(y) - 15.5f) / 16.0f;
        float r2 = dx * dx + dy * dy;
        float puff = valueNoise(float(x) * 0.25f, float(y) * 0.25f, 8, 8, 131);
        // Falls with the squared distance and never exceeds 0.6, so smoke stays see-through even
        // at its centre.
        alpha = clamp01(1.0f - r2) * (0.25f + 0.35f * puff);
        int g = 90 + int(70.0f * puff);
        colour = {g, g, g + 6};
    });
}

SpriteRecord TextureGenerator::dropletSprite() {
    return glowSprite(8, 3.0f, [](float) { return Rgb{190, 226, 255}; });
}

SpriteRecord TextureGenerator::emberSprite() {
    return glowSprite(12, 1.6f, [](float inner) { return mix(Rgb{220, 60, 0}, Rgb{255, 240, 160}, inner); });
}

SpriteRecord TextureGenerator::fireflySprite() {
    return glowSprite(8, 1.4f, [](float inner) { return mix(Rgb{120, 200, 20}, Rgb{250, 255, 170}, inner); });
}

SpriteRecord TextureGenerator::orbSprite(int frame) {
    // The ring sits at radius 0.55, 0.70, 0.85 and 1.0 over four frames, then starts again at the
    // smallest.
    float pulse = 0.55f + 0.15f * float(frame % 4);
    return makeSprite(24, 24, [=](int x, int y, float& alpha, Rgb& colour) {
        float dx = (float(x) - 11.5f) / 12.0f, dy = (float(y) - 11.5f) / 12.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        // The ring fades out 1/6 to either side of the pulse radius, and the core ends at about
        // 0.45.
        float ring = clamp01(1.0f - std::fabs(r - pulse) * 6.0f);
        float core = clamp01(1.0f - r * 2.2f);
        alpha = std::max(ring, core);
        // The ring counts half here, which keeps it bluer than the core.
        colour = mix(Rgb{80, 60, 255}, Rgb{240, 160, 255}, std::max(core, ring * 0.5f));
    });
}

}  // namespace io
