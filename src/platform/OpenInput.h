#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>

namespace platform {

// A file as the system knows it: its device, its number there and when it
// last changed. The time is part of it: once a file read is removed its
// number may be given to a new file, which is not the one read.
using FileIdentity = std::tuple<uint64_t, uint64_t, int64_t, int64_t>;

// A UTF-8 name opened for reading without waiting (a named pipe with no
// writer would block forever) and described by the system. Only a regular
// file keeps its stream; InputFile.cpp turns the rest into its refusals.
class OpenInput {
public:
    explicit OpenInput(const std::string& utf8);
    ~OpenInput();
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;

    // The stream, now the caller's to close.
    std::FILE* release();

    std::FILE* stream = nullptr;
    std::string problem;            // set when the name cannot be opened or described
    const char* special = nullptr;  // "a folder", "a named pipe (FIFO)" ... for what is no regular file
    int64_t size = 0;
    FileIdentity identity{};
};

// What is at the name now; false when nothing can be found there.
bool identityOf(const std::string& utf8, FileIdentity& identity);

}  // namespace platform
