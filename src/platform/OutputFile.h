#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace platform {

// A file that cannot be written; the message is one line, "cannot write
// PATH: why".
class OutputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether `path` can be written, checked before the work that fills it, so
// that a long run does not fail only at its end: its missing folders are
// made (as every command of ours does), and it is refused when it is a
// folder, a file this process has read (platform/InputFile.h: replacing it
// would lose an input, whatever path names it), or not writable. Throws
// OutputFileError.
void checkOutputPath(const std::string& path);

// One file being written. Every write is checked, and so is the close: a
// full disk often shows only there. Until commit succeeds the file is
// incomplete, and one that was never committed (an error, an exception on
// the way) is removed when this goes, so no partial file is left behind;
// a device or pipe written to is left as it is.
class OutputFile {
public:
    // checkOutputPath, then the file opened (created or emptied). Throws OutputFileError.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the bytes could not be written, with failure() saying why;
    // every later write fails too. For writers that cannot throw (libpng's callbacks).
    bool tryWrite(const void* data, size_t count);
    // The same, throwing OutputFileError.
    void write(const void* data, size_t count);
    // Flushes and closes the file, checked. Throws OutputFileError (the partial file removed).
    void commit();

    const std::string& path() const { return name; }
    // "cannot write PATH: No space left on device"; empty while all is well.
    const std::string& failure() const { return problem; }

private:
    void fail(int error);
    void discard();

    std::string name;
    std::FILE* file = nullptr;
    bool removable = false;  // a regular file, which a failure removes
    std::string problem;
};

// The whole file written through OutputFile. Throws OutputFileError.
void writeOutputFile(const std::string& path, const void* data, size_t count);

}  // namespace platform
