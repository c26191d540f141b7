// Writes the program's code-made icon as a Windows icon file, for the
// resources of corvane.exe (corvane.rc names it as icon 1000):
//   corvane_icon_ico FILE.ico

#include <cstdio>

#include "platform/IconFile.h"
#include "platform/OutputFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane_icon_ico FILE.ico\n");
        return 1;
    }
    const std::vector<uint8_t> bytes = platform::iconFile(platform::iconPixels());
    try {
        platform::writeOutputFile(argv[1], bytes.data(), bytes.size());
    } catch (const platform::OutputFileError& e) {
        std::fprintf(stderr, "corvane_icon_ico: %s\n", e.what());
        return 1;
    }
    return 0;
}
