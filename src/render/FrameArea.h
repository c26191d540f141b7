#pragma once

#include <algorithm>
#include <cstdint>

// Rows or columns first .. end - 1 of a frame; none when end <= first.
struct Stretch {
    int32_t first = 0;
    int32_t end = 0;

    // first .. end - 1 as far as they lie within 0 .. size - 1.
    static Stretch within(int64_t first, int64_t end, int32_t size)
    {
        return {int32_t(std::clamp<int64_t>(first, 0, size)), int32_t(std::clamp<int64_t>(end, 0, size))};
    }
    bool empty() const { return end <= first; }
    // The least stretch holding both.
    Stretch joined(Stretch other) const
    {
        if (empty()) {
            return other;
        }
        return other.empty() ? *this : Stretch{std::min(first, other.first), std::max(end, other.end)};
    }
};

// Where a mapper may have written: rows counted from the frame's top,
// columns from its left.
struct FrameArea {
    Stretch rows;
    Stretch columns;

    bool empty() const { return rows.empty() || columns.empty(); }
};
