/*
 * Reads a file strictly forward and turns its big-endian bytes into numbers. The integer, double,
 * raw and skipping reads all go through readExactly, which alone advances the offset and turns a
 * short read into a StreamError.
 */
#include "world/DataInputStream.h"

#include <cstring>
#include <sys/stat.h>

#include "platform/FileNames.h"

DataInputStream::DataInputStream(const char* path) : filePath(path ? path : "")
{
    file = path ? platform::openFile(path, "rb") : nullptr;
    if (!file) {
        throw StreamError("cannot open " + filePath + ": " + std::strerror(errno));
    }
    struct stat info {};
    const bool known = fstat(fileno(file), &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        // A throwing constructor gets no destructor call, so the file must be closed here.
        close();
        throw StreamError(filePath + " is a folder, not a world file");
    }
    // For anything but a regular file size stays 0, so canHold turns down every positive count.
    if (known && S_ISREG(info.st_mode)) {
        size = int64_t(info.st_size);
    }
}

DataInputStream::~DataInputStream() { close(); }

void DataInputStream::close()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

void DataInputStream::fail(int64_t wanted)
{
    noteCutShort();
    throw StreamError(filePath + ": unexpected end of file at byte " + std::to_string(offset) +
                      " (wanted " + std::to_string(wanted) + " more)");
}

void DataInputStream::readExactly(uint8_t* destination, int64_t count)
{
    if (count <= 0) {
        return;
    }
    const size_t got = file ? std::fread(destination, 1, size_t(count), file) : 0;
    // Counted before failing, so the message names where the data ended: readInt at byte 10 of 12
    // reports byte 12, wanted 2 more.
    offset += int64_t(got);
    if (int64_t(got) < count) {
        fail(count - int64_t(got));
    }
}

int32_t DataInputStream::readInt()
{
    uint8_t b[4];
    readExactly(b, 4);
    // Widened to unsigned first, as a top byte of 128 or more would overflow a signed shift.
    return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}

double DataInputStream::readDouble()
{
    uint8_t b[8];
    readExactly(b, 8);
    uint64_t bits = 0;
    for (uint8_t byte : b) {
        bits = bits << 8 | byte;
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int DataInputStream::readBytes(int count, uint8_t* destination)
{
    readExactly(destination, count);
    return count > 0 ? count : 0;
}

void DataInputStream::skipBytes(int64_t count)
{
    uint8_t scratch[4096];
    while (count > 0) {
        const int64_t chunk = count < int64_t(sizeof scratch) ? count : int64_t(sizeof scratch);
        // Reading instead of seeking makes a skip past the end throw; 10000 bytes go as 4096, 4096
        // and 1808.
        readExactly(scratch, chunk);
        count -= chunk;
    }
}
