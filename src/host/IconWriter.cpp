// Writes the program's code-made icon as a 32 x 32 RGBA PNG, for the desktop
// entry. Run by the build: corvane_icon_png OUTPUT.png

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/Icon.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane_icon_png OUTPUT.png\n");
        return 1;
    }
    const platform::IconPixels icon = platform::iconPixels();
    std::vector<png_byte> rgba;
    rgba.reserve(icon.size() * 4);
    for (const uint32_t pixel : icon) {
        rgba.push_back(png_byte(pixel >> 16));
        rgba.push_back(png_byte(pixel >> 8));
        rgba.push_back(png_byte(pixel));
        rgba.push_back(png_byte(pixel >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = platform::IconSize;
    image.height = platform::IconSize;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "corvane_icon_png: cannot write %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
