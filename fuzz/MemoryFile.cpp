/*
 * Holds the bytes in a temporary file; flushing before the path is handed out lets a second open
 * see them.
 */
#include "MemoryFile.h"

MemoryFile::MemoryFile(const uint8_t* data, size_t size)
{
    file = std::tmpfile();
    if (!file) {
        return;
    }
    if (size) {
        std::fwrite(data, 1, size, file);
    }
    std::fflush(file);
    path = "/proc/self/fd/" + std::to_string(fileno(file));
}

MemoryFile::~MemoryFile()
{
    if (file) {
        std::fclose(file);
    }
}
