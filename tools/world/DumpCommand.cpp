/*
 * Settles the name of the description first, then reads the world, and writes the dump only once
 * the name has passed the check against replacing a file.
 */
#include "DumpCommand.h"

#include <filesystem>

#include "worldfile/WorldReader.h"
#include "worldjson/WorldJson.h"
#include "platform/FileNames.h"

const char* const dumpHelp =
    "Writes the JSON description of a world file, and its textures, sprites and\n"
    "font as PNGs beside it: DESC.json, DESC-texture-000.png ..., DESC-sprite-000.png\n"
    "..., DESC-font.png. Folders in DESC.json's path are made. Without -o (or with\n"
    "-o naming a folder, or ending in /) the description is FILE's name with .json\n"
    "(Map.dat -> Map.json), in the current folder (or that folder); that default is\n"
    "never replaced. build of the dump gives back FILE byte for byte.";

int runDump(const CommandArguments& arguments)
{
    const std::string& world = arguments.inputs[0];
    // Only the last part of the path is kept, so maps/Map.dat gives Map.json, not maps/Map.json.
    const std::filesystem::path name = platform::pathOf(world).filename().replace_extension(".json");
    // A trailing '/' names a folder, made if it is not there yet.
    const std::string& output = arguments.output;
    // The empty test must come first, since back() needs a character. "out/" counts as a folder
    // even before it exists; "out" does so only if it is one already, and is otherwise taken as
    // the file's own name.
    const bool intoFolder = !output.empty() && (output.back() == '/' || std::filesystem::is_directory(platform::pathOf(output)));
    const std::string json = output.empty() ? platform::utf8Of(name)
                             : intoFolder  ? platform::utf8Of(platform::pathOf(output) / name)
                                           : output;
    const io::WorldDescription description = io::readWorldFile(world);
    // The default name may be a hand-written description: never replace it unasked.
    if ((output.empty() || intoFolder) && std::filesystem::exists(platform::pathOf(json))) {
        // A file named in full with -o skips this check.
        throw UsageError{json + " exists; name the description with -o to replace it"};
    }
    io::dumpWorld(description, json);
    return 0;
}
