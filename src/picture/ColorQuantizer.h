#pragma once

#include <cstdint>
#include <vector>

namespace io {

// Reduces a true-colour picture to a palette of at most maxColours entries by
// median cut: the box of colours with the largest squared error is split at
// the weighted median of its widest channel until there are maxColours boxes;
// each box's weighted mean is a palette entry and every colour is mapped to its
// nearest entry. A picture with no more colours than that keeps them exactly.
// Deterministic: the same pixels give the same palette and indices.
class ColorQuantizer {
public:
    struct Result {
        std::vector<uint8_t> palette;  // (red, green, blue) per entry, at most maxColours entries
        std::vector<uint8_t> indices;  // one per pixel
    };

    // rgb: 3 bytes per pixel; maxColours 1..256.
    static Result quantize(const std::vector<uint8_t>& rgb, int maxColours);
};

}  // namespace io
