#pragma once

#include <algorithm>
#include <cstdint>

// Rows first .. end - 1 of a frame buffer, counted from its top: where a
// mapper may have written. Empty when end <= first.
struct Rows {
    int32_t first = 0;
    int32_t end = 0;

    // Rows first .. end - 1 as far as they lie within a frame `height` rows high.
    static Rows within(int64_t first, int64_t end, int32_t height)
    {
        return {int32_t(std::clamp<int64_t>(first, 0, height)), int32_t(std::clamp<int64_t>(end, 0, height))};
    }
    bool empty() const { return end <= first; }
};
