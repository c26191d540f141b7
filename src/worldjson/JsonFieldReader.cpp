#include "worldjson/JsonFieldReader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "cli/CommandLine.h"

namespace io {

namespace {

// The longest field name a did-you-mean is looked for: twice the longest known one.
constexpr size_t MaxSuggestedLength = 64;

// A name for a message: one of a million letters is shown by its start.
std::string shownName(const std::string& name)
{
    return name.size() > 60 ? name.substr(0, 57) + "..." : name;
}

bool listed(const std::string& key, const std::vector<const char*>& keys)
{
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

// "; did you mean "transparentKey"?" for the known name nearest to an
// unknown one, preferring names the object lacks; else the known names.
std::string suggestion(const std::string& unknown, const Json& object, const std::vector<const char*>& required,
                       const std::vector<const char*>& optional)
{
    // The distance table grows with the name's length times the known name's:
    // a name this long is no slip of a known one, and is not compared.
    const bool comparable = unknown.size() <= MaxSuggestedLength;
    const char* best = nullptr;
    size_t bestDistance = SIZE_MAX;
    std::string known;
    for (const auto* list : {&required, &optional}) {
        for (const char* name : *list) {
            known += (known.empty() ? "" : ", ") + std::string(name);
            const size_t distance =
                comparable ? cli::editDistance(unknown, name) + (object.contains(name) ? 1 : 0) : SIZE_MAX;
            if (distance < bestDistance) {
                best = name;
                bestDistance = distance;
            }
        }
    }
    // Beyond a third of the name's letters it is another word, not a typing slip.
    if (best && bestDistance <= std::max<size_t>(2, std::string(best).size() / 3)) {
        return std::string("; did you mean \"") + best + "\"?";
    }
    return "; the fields here are " + known;
}

}  // namespace

void JsonFieldReader::fail(const std::string& path, const std::string& what) const
{
    throw WorldJsonError(file + ": " + (path.empty() ? std::string("top level") : path) + ": " + what);
}

void JsonFieldReader::expectObject(const Json& value, const std::string& path, const std::vector<const char*>& required,
                                   const std::vector<const char*>& optional) const
{
    if (!value.is_object()) {
        fail(path, "expected an object, found " + describe(value));
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!listed(it.key(), required) && !listed(it.key(), optional)) {
            fail(path, "unknown field \"" + shownName(it.key()) + "\"" + suggestion(it.key(), value, required, optional));
        }
    }
    for (const char* key : required) {
        field(value, path, key);
    }
}

const Json& JsonFieldReader::field(const Json& object, const std::string& path, const char* key) const
{
    if (!object.contains(key)) {
        fail(path, std::string("missing field \"") + key + "\"");
    }
    return object[key];
}

const Json& JsonFieldReader::array(const Json& value, const std::string& path, size_t wantedSize) const
{
    if (!value.is_array()) {
        fail(path, "expected an array, found " + describe(value));
    }
    if (wantedSize != 0 && value.size() != wantedSize) {
        fail(path, "expected " + std::to_string(wantedSize) + " values, found " + std::to_string(value.size()));
    }
    return value;
}

const std::string& JsonFieldReader::text(const Json& value, const std::string& path) const
{
    if (!value.is_string()) {
        fail(path, "expected a string, found " + describe(value));
    }
    return value.get_ref<const std::string&>();
}

bool JsonFieldReader::boolean(const Json& value, const std::string& path) const
{
    if (!value.is_boolean()) {
        fail(path, "expected true or false, found " + describe(value));
    }
    return value.get<bool>();
}

std::string JsonFieldReader::describe(const Json& value)
{
    const std::string shown = value.dump();
    return std::string(value.type_name()) + " " + (shown.size() > 40 ? shown.substr(0, 37) + "..." : shown);
}

}  // namespace io
