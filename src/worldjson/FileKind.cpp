/*
 * Names the kind of a file by looking at its content, never at its extension. The first eight
 * bytes settle the binary kinds; text whose first visible character is an opening brace is read
 * whole, parsed and sorted by its top-level fields. When the kind found is known but differs from
 * the one wanted, the result is turned into a message with a ready command line.
 */
#include "worldjson/FileKind.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/FileNames.h"
#include "worldjson/WorldJson.h"

namespace io {

namespace {

constexpr uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// 721963, big-endian, as the world file starts.
constexpr uint8_t WorldMagic[4] = {0x00, 0x0b, 0x04, 0x2b};

bool startsWith(const std::string& bytes, const uint8_t* prefix, size_t size)
{
    // The size test comes first because std::equal reads as many bytes as the prefix has. The cast
    // to uint8_t matters where char is signed: 0x89 would otherwise compare as a negative number.
    return bytes.size() >= size && std::equal(prefix, prefix + size, bytes.begin(),
                                              [](uint8_t a, char b) { return a == uint8_t(b); });
}

// Past this a JSON file is not read only to name its kind: the reader of
// the kind it was given to then applies its own bound.
constexpr std::uintmax_t MaxInspectedJsonBytes = 64u << 20;

FileKind::Kind jsonKind(const std::string& text)
{
    Json root;
    try {
        root = parseJsonText(text);   // bounded in depth, linear in the keys
    } catch (const std::exception&) {
        return FileKind::Unknown;     // the reader it was given to says what is wrong
    }
    if (!root.is_object()) return FileKind::Unknown;
    // The order decides for files with fields of several kinds: one holding both rooms and
    // doorWidth is a rooms description, and one holding colours and textures is a legend.
    if (root.contains("rooms")) return FileKind::RoomsDescription;
    if (root.contains("colours") || root.contains("doorWidth") || root.contains("doorHeight")) return FileKind::Legend;
    for (const char* section : {"textures", "materials", "zones", "camera", "lightZones", "skyBox", "font"}) {
        if (root.contains(section)) return FileKind::WorldDescription;
    }
    return FileKind::Unknown;
}

std::string worldFor(const std::string& path)
{
    // Swaps the extension and keeps the folder, so art/plan.png gives art/plan.dat.
    return platform::utf8Of(platform::pathOf(path).replace_extension(".dat"));
}

// What to do with a file of this kind.
std::string commandFor(FileKind::Kind kind, const std::string& path)
{
    switch (kind) {
    case FileKind::Picture:
        return "make a world of it with corvane-world sketch " + path + " -o " + worldFor(path) +
               ", or walk it at once with corvane " + path;
    case FileKind::RoomsDescription:
        return "make a world of it with corvane-world rooms " + path + " -o " + worldFor(path) +
               ", or walk it at once with corvane " + path;
    case FileKind::WorldDescription:
        return "build it with corvane-world build " + path + " -o " + worldFor(path);
    case FileKind::Legend:
        return "give it to corvane-world sketch PLAN.png --legend " + path + " -o PLAN.dat";
    case FileKind::WorldFile:
        return "walk it with corvane " + path + "; corvane-world check, dump and plan take it";
    default:
        return "";
    }
}

}  // namespace

FileKind::Kind FileKind::of(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::pathOf(path), error)) return Unknown;
    std::ifstream file(platform::pathOf(path), std::ios::binary);
    // Eight bytes cover the longer signature. A shorter file is cut to what was read, so the
    // padding zeros cannot be taken for content.
    std::string head(8, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(file.gcount()));
    if (startsWith(head, PngSignature, sizeof PngSignature)) return Picture;
    if (startsWith(head, WorldMagic, sizeof WorldMagic)) return WorldFile;
    const size_t first = head.find_first_not_of(" \t\r\n");
    // The brace has to lie within these eight bytes, after nothing but blanks.
    if (first == std::string::npos || head[first] != '{') return Unknown;
    // On failure file_size returns the largest uintmax_t, so an unreadable size ends as Unknown as
    // well.
    if (std::filesystem::file_size(platform::pathOf(path), error) > MaxInspectedJsonBytes || error) return Unknown;
    // The head has already been consumed; the parser needs the text from its first byte.
    file.seekg(0);
    return jsonKind(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

const char* FileKind::describe(Kind kind)
{
    switch (kind) {
    case WorldFile: return "a world file";
    case Picture: return "a PNG picture";
    case WorldDescription: return "a JSON world description";
    case RoomsDescription: return "a rooms description";
    case Legend: return "a legend of plan colours";
    default: return "a file of no kind Corvane knows";
    }
}

std::string FileKind::mismatch(const std::string& path, Kind expected)
{
    const Kind kind = of(path);
    // Unknown leaves here, so commandFor is asked for a command only for kinds that have one.
    if (kind == Unknown || kind == expected) return "";
    return path + " is " + describe(kind) + ", not " + describe(expected) + ": " + commandFor(kind, path);
}

}  // namespace io
