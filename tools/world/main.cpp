// corvane-world: makes, inspects and checks world files.
//   demo | build | dump | check | plan | large | texture | font | sketch | rooms
// Reports and errors go to stderr; exit 0 on success, 1 on any error (check:
// on an error finding, or any finding with --strict).
//
// A command is one entry of the table `commands` below: a function
// int runX(const CommandArguments&) (the larger ones in their own
// tools/world/*Command file) and its name, usage, help, inputs, -o and
// options of its own (WorldCommand.h); the command line is parsed for it.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "CheckCommand.h"
#include "DumpCommand.h"
#include "FontCommand.h"
#include "LargeCommand.h"
#include "PlanCommand.h"
#include "RoomsCommand.h"
#include "SketchCommand.h"
#include "TextureCommand.h"
#include "WorldCommand.h"
#include "cli/CommandLine.h"
#include "platform/OutputFile.h"
#include "worldfile/WorldWriter.h"
#include "worldjson/WorldJson.h"

#if __has_include("worldgen/DemoWorld.h")
#include "worldgen/DemoWorld.h"
#include "platform/ProgramStart.h"
#define CORVANE_HAS_DEMO 1
#endif

namespace {

// Used for the error prefixes and the version line. The usage and help texts and runDemo's message
// spell the name out in their own strings, so renaming the tool means changing those as well.
constexpr const char* program = "corvane-world";

// The command stays in the table even without the demo header, so its help and -o parsing still
// work; only running it then fails, with exit code 1.
int runDemo(const CommandArguments& arguments)
{
#ifdef CORVANE_HAS_DEMO
    writeWorld(io::buildDemoWorld(), arguments.output);
    return 0;
#else
    std::fprintf(stderr, "corvane-world demo: the demo world is not available in this build (%s not written)\n",
                 arguments.output.c_str());
    return 1;
#endif
}

// Reads inputs[0] without checking the size, so it relies on the inputCount of 1 in its table
// entry. Exceptions from reading or writing are left to runCommand, which prints them and returns
// 1.
int runBuild(const CommandArguments& arguments)
{
    writeWorld(io::buildWorld(arguments.inputs[0]), arguments.output);
    return 0;
}

// Entries are listed by printUsage in this order and matched by exact name in main. A true after
// an option's name marks one that takes a value, as in --zone Z, while --strict is a flag. An
// entry without a final kind gets Unknown, which skips the input check; a command with no inputs
// must leave it so, because refuseOtherKinds reads inputs[0]. The bare {} only fills the options
// slot so that the kind can follow.
const WorldCommand commands[] = {
    {"demo", "demo -o FILE",
     "Writes the built-in demo world to FILE.", runDemo, 0, OutputFile::Required},
    {"build", "build DESC.json -o FILE",
     "Builds a world file from a JSON description and the PNG files it names\n"
     "(textures and the font: indexed PNGs keep palette and indices, true-colour\n"
     "PNGs are quantised to 256 colours; sprites: RGBA PNGs). A texture shown on\n"
     "tiles must be 32, 64, 128, 256 or 512 texels wide.",
     runBuild, 1, OutputFile::Required, {}, io::FileKind::WorldDescription},
    {"dump", "dump FILE [-o DESC.json]", dumpHelp, runDump, 1, OutputFile::Optional, {}, io::FileKind::WorldFile},
    {"check", "check FILE [--strict]", checkHelp, runCheck, 1, OutputFile::None, {{"strict"}}, io::FileKind::WorldFile},
    {"plan", "plan FILE -o PNG [--zone Z]", planHelp, runPlan, 1, OutputFile::Required, {{"zone", true}},
     io::FileKind::WorldFile},
    {"large", "large ROOMS -o FILE", largeHelp, runLarge, 1, OutputFile::Required},
    {"texture", "texture KIND -o PNG [--size N]", textureHelp, runTexture, 1, OutputFile::Required, {{"size", true}}},
    {"font", "font -o PNG", fontHelp, runFont, 0, OutputFile::Required},
    {"sketch", "sketch PLAN.png -o WORLD.dat [--legend LEGEND.json] [--cell N]", sketchHelp, runSketch, 1,
     OutputFile::Required, {{"legend", true}, {"cell", true}}, io::FileKind::Picture},
    {"rooms", "rooms ROOMS.json -o FILE", roomsHelp, runRooms, 1, OutputFile::Required, {},
     io::FileKind::RoomsDescription},
};

// The caller picks the stream: stdout when help was asked for, stderr when the command is missing.
void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: corvane-world COMMAND ...   (corvane-world COMMAND --help for more)\n");
    for (const WorldCommand& c : commands) {
        std::fprintf(out, "  corvane-world %s\n", c.usage);
    }
    std::fprintf(out,
                 "Options take their value as -o FILE, -oFILE, --output=FILE or --output FILE, before or\n"
                 "after the inputs; after -- everything is an input. corvane-world --version prints the\n"
                 "version.\n");
}

// An input, or the legend, of another kind than the command takes.
void refuseOtherKinds(const WorldCommand& command, const CommandArguments& arguments)
{
    std::string problem;
    if (command.inputKind != io::FileKind::Unknown) {
        problem = io::FileKind::mismatch(arguments.inputs[0], command.inputKind);
    }
    // Looked at only when the input itself passed, so one problem is reported at a time. Only
    // sketch declares this option.
    if (problem.empty() && arguments.has("legend")) {
        problem = io::FileKind::mismatch(arguments.options.at("legend"), io::FileKind::Legend);
    }
    if (!problem.empty()) {
        throw UsageError{problem};
    }
}

// The order matters: a bad line is reported first, then help is answered before any file is looked
// at, then the input's kind and the output path are checked, and only then does the command run.
int runCommand(const WorldCommand& command, const std::vector<std::string>& args)
{
    const std::string name = std::string(program) + " " + command.name;
    const ParsedCommand parsed = parseCommand(command, args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", cli::errorLine(name, parsed.error).c_str());
        return 1;
    }
    if (parsed.help) {
        std::printf("usage: corvane-world %s\n\n%s\n", command.usage, command.help);
        return 0;
    }
    try {
        refuseOtherKinds(command, parsed.arguments);
        // Before any work: a command that cannot write its output fails at once.
        if (command.output == OutputFile::Required) {
            platform::checkOutputPath(parsed.arguments.output);
        }
        return command.run(parsed.arguments);
    } catch (const UsageError& e) {
        // UsageError does not derive from std::exception, so it needs this handler of its own; the
        // one below would let it escape.
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.message.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    }
    // Both handlers fall through to here, so every caught failure ends in exit code 1.
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = platform::startProgram(argc, argv);
    if (args.empty()) {
        printUsage(stderr);
        return 1;
    }
    // Applies only to the first argument; a --help after a command's name goes to parseCommand and
    // prints that command's own help.
    if (args[0] == "--help" || args[0] == "-h") {
        printUsage(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("%s\n", cli::versionLine(program).c_str());
        return 0;
    }
    for (const WorldCommand& command : commands) {
        if (args[0] == command.name) {
            // Passes on what follows the command's name, which is an empty list when the name
            // stands alone.
            return runCommand(command, std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    // A lone "-" is too short to count as an option and is reported as an unknown command instead.
    const bool option = args[0].size() > 1 && args[0][0] == '-';
    if (option) {
        // Cuts off a value, so --foo=3 is reported as '--foo'. Without an '=' find gives npos and
        // substr keeps the whole argument.
        const std::string what = "unknown option '" + args[0].substr(0, args[0].find('=')) + "'";
        std::fprintf(stderr, "%s\n", cli::errorLine(program, what).c_str());
        return 1;
    }
    std::vector<std::string> names;
    for (const WorldCommand& command : commands) {
        names.push_back(command.name);
    }
    // An empty result means no name to suggest, and the plain error line is printed.
    const std::string nearest = cli::nearestName(args[0], names);
    const std::string what = "unknown command '" + args[0] + "'";
    if (nearest.empty()) {
        std::fprintf(stderr, "%s\n", cli::errorLine(program, what).c_str());
    } else {
        std::fprintf(stderr, "%s: %s; did you mean '%s'?\n", program, what.c_str(), nearest.c_str());
    }
    return 1;
}
