#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

// Raised by DataInputStream when a file cannot be opened or a read runs past
// its end. Section readers catch it as std::exception; what() says where.
class StreamError : public std::exception {
public:
    explicit StreamError(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

// The one file reader of the engine: big-endian 32-bit integers and 64-bit
// doubles and raw byte runs, read strictly forward. It also knows how many
// bytes are left, so readers can refuse counts and sizes that the rest of the
// file cannot hold before they allocate anything.
class DataInputStream {
public:
    // Throws StreamError when the file cannot be opened or is a folder.
    explicit DataInputStream(const char* path);
    virtual ~DataInputStream();
    DataInputStream(const DataInputStream&) = delete;
    DataInputStream& operator=(const DataInputStream&) = delete;

    int32_t readInt();
    double readDouble();
    // Copies count bytes into destination and returns count. A short read
    // throws after consuming what was there, leaving the stream at its end.
    int readBytes(int count, uint8_t* destination);
    // Consumes count bytes without keeping them.
    void skipBytes(int64_t count);
    // Idempotent: a second call, or the destructor after it, does nothing.
    void close();

    int64_t position() const { return offset; }
    int64_t remaining() const { return size - offset; }
    bool canHold(int64_t bytes) const { return bytes >= 0 && bytes <= remaining(); }
    const std::string& path() const { return filePath; }

    // A value no honest world holds. Reading goes on so that the file stays
    // in step; the first reason given is kept, with the byte offset it names,
    // and the loader refuses the world once every section is read.
    void refuse(const std::string& reason)
    {
        if (refusal.empty()) {
            refusal = reason;
        }
    }
    bool refused() const { return !refusal.empty(); }
    const std::string& refusalReason() const { return refusal; }

    // Names the part of the file read from now on ("section 4 (lights)"),
    // for the line that tells where a file cut short ends.
    void beginSection(const char* name) { sectionName = name; }
    // The rest of the file is not read: a read ran past its end, or a count
    // cannot be true. The first reason given is kept.
    void endEarly(const std::string& reason)
    {
        if (earlyEnd.empty()) {
            earlyEnd = reason;
        }
    }
    // A record that the file's end leaves out, or a read past it; the detail
    // follows the section and the byte where the file ends.
    void noteCutShort(const std::string& detail = "")
    {
        endEarly("cut short in " + sectionName + " at byte " + std::to_string(offset + remaining()) + detail);
    }
    // Why the file was not read to its last section ("cut short in section 2
    // (zones) at byte 1234"); empty when it was.
    const std::string& earlyEndReason() const { return earlyEnd; }

private:
    void readExactly(uint8_t* destination, int64_t count);
    [[noreturn]] void fail(int64_t wanted);

    std::FILE* file = nullptr;
    std::string filePath;
    int64_t size = 0;
    int64_t offset = 0;
    std::string refusal;
    std::string sectionName = "the file";
    std::string earlyEnd;
};
