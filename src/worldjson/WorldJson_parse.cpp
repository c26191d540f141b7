#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "worldjson/WorldJson.h"

#include "platform/InputFile.h"

namespace io {

namespace {

// The part of the parser's message between `from` and the next "; " (or its end).
std::string part(const std::string& message, const std::string& from)
{
    const size_t start = message.find(from);
    if (start == std::string::npos) {
        return "";
    }
    const size_t begin = start + from.size();
    const size_t end = message.find("; ", begin);
    return message.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string plainExpected(std::string expected)
{
    if (expected == "'[', '{', or a literal") {
        return "a value";
    }
    if (expected == "string literal") {
        return "a field name in double quotes";
    }
    return expected;
}

// Whether `text` opens with a world file's magic number (big-endian): the
// commonest slip is handing the built file where its description belongs.
bool startsAsWorldFile(const std::string& text)
{
    const uint32_t magic = uint32_t(WorldDescription::Magic);
    if (text.size() < 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (static_cast<unsigned char>(text[size_t(i)]) != ((magic >> (24 - 8 * i)) & 0xFF)) {
            return false;
        }
    }
    return true;
}

// The parser's complaint at `offset` of `text`, in words a world maker reads
// without knowing the parser: what is wrong and, where it is clear, what to do.
std::string plainProblem(const std::string& text, size_t offset, const std::string& message)
{
    // "... while parsing CONTEXT - PROBLEM; last read: ...; expected EXPECTED"
    const std::string rest = part(message, "while parsing ");
    const size_t dash = rest.find(" - ");
    const std::string context = rest.substr(0, dash);
    const std::string problem = dash == std::string::npos ? rest : rest.substr(dash + 3);
    const std::string expected = part(message, "; expected ");
    const char found = offset < text.size() ? text[offset] : '\0';
    size_t before = offset;
    while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1]))) {
        --before;
    }
    const char previous = before > 0 ? text[before - 1] : '\0';
    if ((found == ']' || found == '}') && previous == ',') {
        return std::string("a comma before '") + found + "' has nothing after it; JSON allows no comma after the last element";
    }
    if (problem.rfind("unexpected end of input", 0) == 0) {
        return "the text ends before the JSON is complete" +
               (expected.empty() ? std::string() : ": expected " + plainExpected(expected));
    }
    if (problem.rfind("invalid string: control character U+000A", 0) == 0) {
        return "a string runs past the end of its line: its closing '\"' is missing";
    }
    if (problem.rfind("invalid literal", 0) == 0) {
        if (found == '\'' || previous == '\'') {
            return "strings take double quotes (\"), not single ones";
        }
        if (found == '/' || previous == '/') {
            return "JSON has no comments";
        }
        if (context == "object key") {
            return "a field name needs double quotes";
        }
        if (expected == "end of input") {
            return "more text follows the end of the JSON document";
        }
        return "this is not a value: values are numbers, \"strings\", true, false, null, [arrays] and {objects}";
    }
    if (context == "object separator") {
        return "expected ':' after the field name";
    }
    if ((context == "object" || context == "array") && !expected.empty()) {
        return "expected ',' or " + expected + " here (a comma between two elements is missing?)";
    }
    const std::string unexpected = problem.rfind("unexpected ", 0) == 0 ? problem.substr(11) : problem;
    return "found " + unexpected + (expected.empty() ? std::string() : " where " + plainExpected(expected) + " belongs");
}


// "line 2, column 18" of the character at `offset`.
std::string placeOf(const std::string& text, size_t offset)
{
    offset = std::min(offset, text.size());
    const size_t newline = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const size_t lineStart = newline == std::string::npos ? 0 : newline + 1;
    const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// A token for a message: a number of a million digits is shown by its start.
std::string shortened(const std::string& token)
{
    return token.size() > 40 ? token.substr(0, 37) + "..." : token;
}

// Where in `text` (valid JSON up to there) an array or object first opens
// `depth` levels deep.
size_t offsetOfDepth(const std::string& text, size_t depth)
{
    size_t open = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++open == depth) return i;
        } else if (c == ']' || c == '}') {
            --open;
        }
    }
    return text.size();
}

// The library's own document reader, but with its two costs bounded: a field
// is found by a hash of the object's names instead of a search of them (so
// an object of many fields is read in time linear in them, not in their
// square), and nesting stops at MaxJsonDepth (the library's printing and
// comparing recurse, and a document a million deep would end the stack).
// A field given twice keeps its first place and its last value, as the
// library's own reader does. The parse stops at the first error, which is
// kept with where it lies.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Json& root) : root(root) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
    bool string(Json::string_t& value) { return add(std::move(value)); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name)
    {
        auto& members = static_cast<Json::object_t::Container&>(containers.back()->get_ref<Json::object_t&>());
        const auto [known, fresh] = fieldIndex.back().try_emplace(name, members.size());
        if (fresh) {
            members.emplace_back(std::move(name), nullptr);
            field = &members.back().second;
        } else {
            field = &members[known->second].second;
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error)
    {
        errorPosition = position;
        errorMessage = error.what();
        token = lastToken;
        // 406: a number beyond the double's range, the one error the
        // library reports without a place.
        overflow = error.id == 406;
        return false;
    }

    bool tooDeep = false;
    bool overflow = false;
    size_t errorPosition = 0;
    std::string errorMessage;
    std::string token;

private:
    Json* place(Json&& value)
    {
        if (containers.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *containers.back();
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *field = std::move(value);
        return field;
    }
    bool add(Json&& value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json&& container)
    {
        if (containers.size() >= MaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        containers.push_back(place(std::move(container)));
        if (containers.back()->is_object()) fieldIndex.emplace_back();
        return true;
    }
    bool close()
    {
        if (containers.back()->is_object()) fieldIndex.pop_back();
        containers.pop_back();
        return true;
    }

    Json& root;
    // The arrays and objects open now, innermost last: each is the last
    // element of the one before, which grows no further while it is open,
    // so the pointers stay good.
    std::vector<Json*> containers;
    std::vector<std::unordered_map<std::string, size_t>> fieldIndex;  // per open object
    Json* field = nullptr;  // where the value after the last name goes
};

}  // namespace

std::string readJsonText(const std::string& path, const platform::InputKind& kind)
{
    std::string text;
    try {
        text = platform::readInputFile(path, kind);
    } catch (const platform::InputFileError& e) {
        throw WorldJsonError(e.what());
    }
    if (startsAsWorldFile(text)) {
        throw WorldJsonError(path + ": is a world file, not a JSON description; corvane-world dump writes its description");
    }
    return text;
}

JsonSyntaxProblem jsonSyntaxProblem(const std::string& text, size_t charactersRead, const std::string& message)
{
    return {placeOf(text, charactersRead == 0 ? 0 : charactersRead - 1),
            plainProblem(text, std::min(charactersRead == 0 ? 0 : charactersRead - 1, text.size()), message)};
}

Json parseJsonText(const std::string& text)
{
    Json document;
    DocumentBuilder builder(document);
    if (Json::sax_parse(text, &builder)) {
        return document;
    }
    if (builder.tooDeep) {
        throw JsonSyntaxError({placeOf(text, offsetOfDepth(text, MaxJsonDepth + 1)),
                               "arrays and objects nested more than " + std::to_string(MaxJsonDepth) +
                                   " deep; no description needs so many"});
    }
    if (builder.overflow) {
        throw JsonSyntaxError({placeOf(text, builder.errorPosition - std::min(builder.errorPosition, builder.token.size())),
                               "the number " + shortened(builder.token) +
                                   " is too large: numbers lie within about +-1.8e308"});
    }
    throw JsonSyntaxError(jsonSyntaxProblem(text, builder.errorPosition, builder.errorMessage));
}

Json parseJsonFile(const std::string& path, const platform::InputKind& kind)
{
    const std::string text = readJsonText(path, kind);
    try {
        return parseJsonText(text);
    } catch (const JsonSyntaxError& e) {
        throw WorldJsonError(path + ": " + e.problem.where + ": not valid JSON: " + e.problem.what);
    }
}

}  // namespace io
