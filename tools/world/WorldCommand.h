#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "worldjson/FileKind.h"

// What a command's function is given: its inputs, the file named with -o
// (empty when none), and its own options by long name ("" for a flag).
struct CommandArguments {
    std::vector<std::string> inputs;
    std::string output;
    std::map<std::string, std::string> options;

    bool has(const std::string& name) const { return options.count(name) != 0; }
};

// A failure with its one line for stderr.
struct UsageError {
    std::string message;
};

// Whether a command writes a file named with -o FILE (or --output FILE).
enum class OutputFile { None, Optional, Required };

// One subcommand of corvane-world: its name, its one-line usage, its help
// text, the function that runs it (exit code; failures throw with their
// line), how many inputs it takes (a command of one input takes all its
// operands joined by spaces, so a path with spaces needs no quotes), its -o,
// and the options of its own besides -o and --help.
struct WorldCommand {
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(const CommandArguments& arguments);
    size_t inputCount;
    OutputFile output;
    std::vector<cli::Option> options = {};
    // What its input is; another kind is refused with what it is and the
    // command that takes it.
    io::FileKind::Kind inputKind = io::FileKind::Unknown;
};

struct ParsedCommand {
    CommandArguments arguments;
    bool help = false;
    std::string error;   // empty when the line is good
};

// Writes a world made by a command, unless it passes one of the engine's
// limits (io::checkLimits): then nothing is written and the first one is the
// command's error. A tool never writes a world the engine refuses.
namespace io {
struct WorldDescription;
}
void writeWorld(const io::WorldDescription& world, const std::string& output);

// Parses the arguments after the command's name.
ParsedCommand parseCommand(const WorldCommand& command, const std::vector<std::string>& arguments);
