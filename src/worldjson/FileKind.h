#pragma once

#include <string>

namespace io {

// What a file handed to a tool or the engine is, from its first bytes (and,
// for JSON, its top-level fields), so that a file given where another kind
// belongs is named for what it is, with the command that takes it.
class FileKind {
public:
    enum Kind {
        Unknown,           // none of these (or unreadable): the reader's own error says why
        WorldFile,         // the binary world (magic 721963)
        Picture,           // a PNG: a painted plan, or a texture
        WorldDescription,  // JSON with the world's sections (build, dump)
        RoomsDescription,  // JSON with "rooms" (rooms)
        Legend,            // JSON with "colours", "doorWidth" or "doorHeight" (sketch --legend)
    };

    static Kind of(const std::string& path);
    // "a PNG picture", "a rooms description", ...
    static const char* describe(Kind kind);

    // Empty when `path` is of the kind `expected` or of none known (the
    // reader then says what is wrong); else one line saying what it is and
    // which command takes it, e.g. "plan.png is a PNG picture, not a world
    // file: make a world of it with corvane-world sketch plan.png -o plan.dat".
    static std::string mismatch(const std::string& path, Kind expected);
};

}  // namespace io
