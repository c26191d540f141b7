// Writes the program's code-made icon as RGBA PNGs in the sizes of the
// desktop's icon theme, for the desktop entry: DIR/corvane-N.png for each
// size N given (the build names the theme's sizes, 16 to 256):
//   corvane_icon_png DIR SIZE...

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Icon.h"

namespace {

// The icon resampled to size x size RGBA bytes: each pixel the average of the
// source pixels under it, weighted by how much of each it covers. Scaled up by
// a whole factor this is exactly nearest-neighbour, so the larger icons keep
// the sharp pixels of the original; scaled down, the 16-pixel icon keeps the
// doorway instead of dropping every other row.
std::vector<png_byte> resampled(const platform::IconPixels& icon, int size)
{
    const double step = double(platform::IconSize) / size;
    std::vector<png_byte> rgba;
    rgba.reserve(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            double area = 0;
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            for (int sy = int(y0); sy < platform::IconSize && sy < y1; ++sy) {
                const double h = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
                for (int sx = int(x0); sx < platform::IconSize && sx < x1; ++sx) {
                    const double w = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) * h;
                    const uint32_t pixel = icon[size_t(sy * platform::IconSize + sx)];
                    // Red, green, blue, alpha from 0xAARRGGBB.
                    const int shifts[4] = {16, 8, 0, 24};
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += w * double((pixel >> shifts[c]) & 0xFF);
                    }
                    area += w;
                }
            }
            for (const double s : sum) {
                rgba.push_back(png_byte(s / area + 0.5));
            }
        }
    }
    return rgba;
}

bool writePng(const std::string& path, int size, const std::vector<png_byte>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "corvane_icon_png: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: corvane_icon_png DIR SIZE...\n");
        return 1;
    }
    const platform::IconPixels icon = platform::iconPixels();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "corvane_icon_png: %s is not an icon size from 1 to 1024\n", argv[i]);
            return 1;
        }
        if (!writePng(std::string(argv[1]) + "/corvane-" + std::to_string(size) + ".png", size, resampled(icon, size))) {
            return 1;
        }
    }
    return 0;
}
