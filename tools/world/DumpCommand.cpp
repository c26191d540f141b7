#include "DumpCommand.h"

#include <filesystem>

#include "io/WorldJson.h"
#include "io/WorldReader.h"

const char* const dumpHelp =
    "Writes the JSON description of a world file, and its textures, sprites and\n"
    "font as PNGs beside it: DESC.json, DESC-texture-000.png ..., DESC-sprite-000.png\n"
    "..., DESC-font.png. Folders in DESC.json's path are made. Without -o (or with\n"
    "-o naming a folder) the description is FILE's name with .json (Map.dat ->\n"
    "Map.json), in the current folder (or that folder); that default is never\n"
    "replaced. build of the dump gives back FILE byte for byte.";

int runDump(const CommandArguments& arguments)
{
    const std::string& world = arguments.inputs[0];
    const std::filesystem::path name = std::filesystem::path(world).filename().replace_extension(".json");
    const bool intoFolder = !arguments.output.empty() && std::filesystem::is_directory(arguments.output);
    const std::string json = arguments.output.empty() ? name.string()
                             : intoFolder            ? (std::filesystem::path(arguments.output) / name).string()
                                                     : arguments.output;
    const io::WorldDescription description = io::readWorldFile(world);
    // The default name may be a hand-written description: never replace it unasked.
    if ((arguments.output.empty() || intoFolder) && std::filesystem::exists(json)) {
        throw UsageError{json + " exists; name the description with -o to replace it"};
    }
    io::dumpWorld(description, json);
    return 0;
}
