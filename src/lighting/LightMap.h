#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// One light value per texel of a tile's texture, row after row.
class LightMap {
public:
    // Leaves new texels as they come from the allocator: the bake writes
    // every texel of a map right after allocating it, so zeroing them first
    // would only cost time, on the one thread that hands the maps out.
    template <class T>
    struct OverwriteAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = OverwriteAllocator<U>;
        };
        OverwriteAllocator() = default;
        template <class U>
        OverwriteAllocator(const OverwriteAllocator<U>&) noexcept
        {
        }
        template <class U>
        void construct(U* at) noexcept
        {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using Texels = std::vector<uint8_t, OverwriteAllocator<uint8_t>>;
    struct ForOverwrite {};

    // Every texel 0.
    LightMap(int32_t height, int32_t width);
    // Texels undefined until the caller has written every one.
    LightMap(int32_t height, int32_t width, ForOverwrite);
    virtual ~LightMap() = default;

    void set(int32_t x, int32_t y, uint8_t value) { data[size_t(y) * size_t(width) + size_t(x)] = value; }

    int32_t size;
    int32_t width;
    int32_t height;
    Texels data;
};
