#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "world/Image.h"

class LightMap;
class Texture;

// A true-colour copy of a texture with its light multiplied in.
struct Surface : Image {
    int32_t id = -1;
    // Added with deferFill and not yet filled: its pixels must not be read
    // (debug builds assert it where the spans read them).
    bool awaitingPixels = false;
    // The cache's pixelChanges() once these pixels were given.
    uint64_t paintNumber = 0;
};

// The lit surfaces of the visible tiles, kept between frames and found by id;
// a surface not found for 1000 passes is dropped.
class SurfaceCache {
public:
    static constexpr int Slots = 1000;
    static constexpr int MaxAge = 1000;
    static constexpr int32_t Full = -1;
    static constexpr int32_t NotFound = -1;
    // Also the answer for a texture without pixels (one that failed to read):
    // its surface is not available.
    static constexpr int32_t OutOfMemory = -2;

    static SurfaceCache* instance();
    virtual ~SurfaceCache();

    int32_t addUnlit(const Texture& texture, bool deferFill = false);
    // With deferFill the ids, slots and ages are settled at once, in call
    // order, and only the pixels wait for fillPending: a surface added this
    // way must not be read before then.
    int32_t addLit(const Texture& texture, const LightMap* lightMap, uint8_t brightness, bool deferFill = false);
    int32_t rebuildLit(int32_t id, const Texture& texture, const LightMap* lightMap, uint8_t brightness,
                       bool deferFill = false);
    bool hasPending() const { return !pending.empty(); }
    // The waiting surfaces come in pieces of a few rows each (surfaces differ
    // in size); fillPending(i) fills piece i. Pieces share no byte, so any
    // number of threads may fill different pieces at once; only the pixels
    // of the waiting surfaces are written.
    size_t pendingCount() const { return pending.size(); }
    void fillPending(size_t piece);
    // Every piece, then endPending.
    void fillPending();
    // Forgets the waiting surfaces once every piece is filled.
    void endPending();
    // Marks a found surface as used (age 0).
    Surface* find(int32_t id);
    void endFrame();
    int32_t getLiveCount() const { return liveCount; }
    // Counts the surfaces given pixels (added or rebuilt): a surface whose
    // paintNumber is not above an earlier count has had its pixels since.
    uint64_t pixelChanges() const { return paints; }

    int32_t liveCount = 0;
    int32_t nextId = 0;
    std::array<std::unique_ptr<Surface>, Slots> slots;
    // Per slot: endFrame passes since its surface was last found. Kept here,
    // not with the surfaces, so a pass reads one small array instead of
    // every surface.
    std::array<int32_t, Slots> ages{};
    uint8_t mulTable[256][256];

private:
    SurfaceCache();

    int32_t add(const Texture& texture, const LightMap* lightMap, uint8_t brightness, bool lit, bool deferFill);
    // The slot holding the surface with this id, or null.
    std::unique_ptr<Surface>* slotOf(int32_t id);
    // Empties a slot and forgets its id.
    void release(std::unique_ptr<Surface>& slot);
    void dropPending(const Surface& surface);

    // id -> slot of every surface the cache holds, so a lookup per triangle
    // does not scan the 1000 slots.
    std::unordered_map<int32_t, int> slotById;
    // What a surface is built from; the texture and light map outlive the
    // frame in which its fill waits.
    struct Recipe {
        const Texture* texture;
        const LightMap* lightMap;
        uint8_t brightness;
        bool lit;
    };
    // Rows first .. end - 1 of a surface: a large surface is filled by
    // several threads at once.
    struct PendingFill {
        Surface* surface;
        Recipe recipe;
        int32_t firstRow;
        int32_t endRow;
    };
    static constexpr int32_t texelsPerFill = 2048;
    // The surface with its pixels, or (deferFill) with its pixels queued.
    std::unique_ptr<Surface> build(int32_t id, const Recipe& recipe, bool deferFill);
    void paint(Surface& surface, const Recipe& recipe, bool deferFill);
    // The empty surface for the texture, or null.
    static std::unique_ptr<Surface> allocate(int32_t id, const Texture& texture);
    static bool canCopy(const Texture& texture);
    static bool fits(const Surface& surface, const Texture& texture);
    void fill(Surface& surface, const Recipe& recipe, int32_t firstRow, int32_t endRow) const;

    std::vector<PendingFill> pending;
    uint64_t paints = 0;
};
