#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Bytes as a file with a path: the engine reads worlds from a path, and an
// anonymous temporary file gives it one (/proc/self/fd/N) that vanishes with
// the object.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Empty when no temporary file could be made.
    const std::string& name() const { return path; }

private:
    std::FILE* file = nullptr;
    std::string path;
};
