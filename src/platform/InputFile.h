#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace platform {

// A file the programs read that cannot be: missing, a folder, a named pipe, a
// device, or larger than a file of its kind may be. The message is one line
// naming the file and its kind ("walk.keys: is a named pipe (FIFO), not a key
// script").
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a program reads, by kind: its name in messages and the most bytes a
// file of that kind may hold. The bounds lie far beyond honest files and
// well within what a machine holds while the file is parsed.
struct InputKind {
    const char* name;
    int64_t maxBytes;
};

inline constexpr InputKind WorldFileInput{"world file", int64_t(1) << 31};
inline constexpr InputKind DescriptionInput{"JSON description", int64_t(1) << 30};
inline constexpr InputKind LegendInput{"legend", int64_t(16) << 20};
inline constexpr InputKind RoomsInput{"rooms description", int64_t(64) << 20};
inline constexpr InputKind KeyScriptInput{"key script", int64_t(16) << 20};
inline constexpr InputKind ConfigInput{"config file", int64_t(1) << 20};
inline constexpr InputKind PictureInput{"PNG picture", int64_t(256) << 20};

// The whole file. It is opened without waiting (a named pipe with no writer
// would block forever), refused unless it is a regular file, and its size is
// checked on the open file before a byte is read; a file that grows while it
// is read is cut at the bound and refused. Every file read is remembered for
// isFileRead. Throws InputFileError.
std::string readInputFile(const std::string& path, const InputKind& kind);

// The same checks, the file then open for reading from its start (for
// readers that take a stream, such as the PNG library). Throws InputFileError.
std::FILE* openInputStream(const std::string& path, const InputKind& kind);

// Remembers a file read by other means (the engine's loader reads the world
// itself), for isFileRead.
void noteFileRead(const std::string& path);

// Whether `path` is, as a file (device and inode, whatever the path, and
// not changed since), one this process has read through readInputFile,
// // openInputStream or noteFileRead. A path that does not
// exist is none.
bool isFileRead(const std::string& path);

}  // namespace platform
