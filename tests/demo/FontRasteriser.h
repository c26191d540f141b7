#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fonttest {

// The font the built-in glyph sheet was drawn from.
constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The glyph sheet's ink (io::FontSheet::Width * Height, 1 where ink) as the
// font draws it without anti-aliasing: at the largest size whose glyphs, and
// their shadows, fit a cell above and below one common baseline, each
// centred on its advance; the fallback a hollow box as tall as a capital.
// Throws std::runtime_error naming the font file when it cannot be read.
std::vector<uint8_t> rasteriseInk(const std::string& fontPath = DefaultFontPath);

}  // namespace fonttest
