#include "lighting/LightMap.h"

#include <algorithm>

// A negative size (never asked for by the light-map pass) gives an empty map
// rather than a wrapped-around allocation.
LightMap::LightMap(int32_t h, int32_t w, ForOverwrite)
    : size(w > 0 && h > 0 ? w * h : 0), width(w > 0 ? w : 0), height(h > 0 ? h : 0), data(size_t(size))
{
}

LightMap::LightMap(int32_t h, int32_t w) : LightMap(h, w, ForOverwrite{}) { std::fill(data.begin(), data.end(), 0); }
