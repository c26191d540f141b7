#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "worldjson/WorldJson.h"
#include "platform/FileNames.h"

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

}  // namespace

std::string readJsonText(const std::string& path)
{
    if (std::filesystem::is_directory(platform::pathOf(path))) {
        throw WorldJsonError(path + ": is a folder, not a JSON description");
    }
    std::ifstream file(platform::pathOf(path), std::ios::binary);
    if (!file) {
        throw WorldJsonError(path + ": cannot open: " + std::strerror(errno));
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (startsAsWorldFile(text)) {
        throw WorldJsonError(path + ": is a world file, not a JSON description; corvane-world dump writes its description");
    }
    return text;
}

JsonSyntaxProblem jsonSyntaxProblem(const std::string& text, const Json::parse_error& error)
{
    // byte counts the characters read, the offending one included.
    const size_t offset = error.byte == 0 ? 0 : std::min<size_t>(error.byte - 1, text.size());
    const size_t newline = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    const size_t lineStart = newline == std::string::npos ? 0 : newline + 1;
    const size_t line = 1 + size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
    const size_t column = offset - lineStart + 1;
    return {"line " + std::to_string(line) + ", column " + std::to_string(column),
            plainProblem(text, offset, error.what())};
}

Json parseJsonFile(const std::string& path)
{
    const std::string text = readJsonText(path);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        const JsonSyntaxProblem problem = jsonSyntaxProblem(text, e);
        throw WorldJsonError(path + ": " + problem.where + ": not valid JSON: " + problem.what);
    }
}

}  // namespace io
