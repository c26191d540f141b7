#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "worldjson/WorldJson.h"

namespace io {

// What every reader of a JSON file of ours (a world description, a sketch's
// legend, a rooms description) does with a value at a known JSON path: check
// its kind and fields, and fail with one line naming the file, the path
// (zones[3].tiles[7].corners) and what is wrong. Throws WorldJsonError.
class JsonFieldReader {
public:
    // `file` names the file in messages; PNG names are taken relative to `folder`.
    JsonFieldReader(std::string file, std::filesystem::path folder) : file(std::move(file)), folder(std::move(folder)) {}

    [[noreturn]] void fail(const std::string& path, const std::string& what) const;

    // An object with all the `required` fields and no others than them and
    // the `optional` ones. Unknown names come first: a misspelled field is
    // also a missing one, and the misspelling is what to mend, so its message
    // suggests the nearest known name.
    void expectObject(const Json& value, const std::string& path, const std::vector<const char*>& required,
                      const std::vector<const char*>& optional = {}) const;
    const Json& field(const Json& object, const std::string& path, const char* key) const;  // a required one
    // An array; of exactly `wantedSize` values unless that is 0.
    const Json& array(const Json& value, const std::string& path, size_t wantedSize = 0) const;
    const std::string& text(const Json& value, const std::string& path) const;
    bool boolean(const Json& value, const std::string& path) const;

    // The value's kind and, cut at 40 characters, its text: for "found ..." in messages.
    static std::string describe(const Json& value);

    const std::string file;
    const std::filesystem::path folder;
};

}  // namespace io
