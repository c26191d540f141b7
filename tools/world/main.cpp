// corvane-world: makes, inspects and checks world files.
//   demo -o FILE | build DESC.json -o FILE | dump FILE [-o DESC.json] | check FILE | plan FILE -o PNG
// Reports and errors go to stderr; exit 0 on success, 1 on any error or finding.
//
// A command is one entry of the table `commands` below: a function
// int runX(const CommandArguments&) and its name, usage, help, inputs, -o and
// options of its own (WorldCommand.h); the command line is parsed for it.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "LargeCommand.h"
#include "WorldCommand.h"
#include "cli/CommandLine.h"
#include "io/Png.h"
#include "io/WorldCheck.h"
#include "io/WorldJson.h"
#include "io/WorldPlan.h"
#include "io/WorldReader.h"
#include "io/WorldWriter.h"

#if __has_include("io/DemoWorld.h")
#include "io/DemoWorld.h"
#define CORVANE_HAS_DEMO 1
#endif

namespace {

constexpr const char* program = "corvane-world";

// A failure with its one line for stderr.
struct UsageError {
    std::string message;
};

int runDemo(const CommandArguments& arguments)
{
    const std::string& output = arguments.output;
#ifdef CORVANE_HAS_DEMO
    io::writeWorldFile(io::buildDemoWorld(), output);
    return 0;
#else
    std::fprintf(stderr, "corvane-world demo: the demo world is not available in this build (%s not written)\n",
                 output.c_str());
    return 1;
#endif
}

int runBuild(const CommandArguments& arguments)
{
    io::writeWorldFile(io::buildWorld(arguments.inputs[0]), arguments.output);
    return 0;
}

int runDump(const CommandArguments& arguments)
{
    const std::vector<std::string>& inputs = arguments.inputs;
    const std::string& output = arguments.output;
    // Default: the world's name with .json, in the current folder.
    const std::string json =
        output.empty() ? std::filesystem::path(inputs[0]).filename().replace_extension(".json").string() : output;
    // The default name may be a hand-written description: never replace it unasked.
    if (output.empty() && std::filesystem::exists(json)) {
        throw UsageError{json + " exists; name the description with -o to replace it"};
    }
    io::dumpWorld(io::readWorldFile(inputs[0]), json);
    return 0;
}

int runCheck(const CommandArguments& arguments)
{
    const std::vector<std::string>& inputs = arguments.inputs;
    const std::vector<std::string> findings = io::checkWorld(io::readWorldFile(inputs[0]));
    for (const std::string& finding : findings) {
        std::fprintf(stderr, "%s: %s\n", inputs[0].c_str(), finding.c_str());
    }
    return findings.empty() ? 0 : 1;
}

int runPlan(const CommandArguments& arguments)
{
    const io::PlanImage plan = io::drawPlan(io::readWorldFile(arguments.inputs[0]));
    io::writeRgbPng(arguments.output, plan.width, plan.height, plan.rgb);
    return 0;
}

const WorldCommand commands[] = {
    {"demo", "demo -o FILE",
     "Writes the built-in demo world to FILE.", runDemo, 0, OutputFile::Required},
    {"build", "build DESC.json -o FILE",
     "Builds a world file from a JSON description and the PNG files it names\n"
     "(textures and the font: indexed PNGs keep palette and indices, true-colour\n"
     "PNGs are quantised to 256 colours; sprites: RGBA PNGs).",
     runBuild, 1, OutputFile::Required},
    {"dump", "dump FILE [-o DESC.json]",
     "Writes the JSON description of a world file, and its textures, sprites and\n"
     "font as PNGs beside it (default: FILE's name with .json, in the current\n"
     "folder). build of the dump gives back FILE byte for byte.",
     runDump, 1, OutputFile::Optional},
    {"check", "check FILE",
     "Lists, one line each on stderr, what the engine would refuse or draw wrongly:\n"
     "references out of range, tile texture sizes, tiles beyond their texture at\n"
     "one texel per unit, non-planar or mis-ordered corners, corner counts, zone\n"
     "ids used twice, portals without a way back, the font's size.\n"
     "Exit 1 when there is a finding, 0 when there is none.",
     runCheck, 1, OutputFile::None},
    {"plan", "plan FILE -o PNG",
     "Draws the world seen from above (x right, z up): floors in their zone's\n"
     "colour (the sky zone hatched blue), walls grey, portals orange, lights\n"
     "yellow dots, particle systems magenta crosses, the camera a red dot with a\n"
     "white line along its view; the longer side is 1024 pixels.",
     runPlan, 1, OutputFile::Required},
    {"large", "large ROOMS -o FILE", largeHelp, runLarge, 1, OutputFile::Required},
};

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
        return command.run(parsed.arguments);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.message.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printUsage(stderr);
        return 1;
    }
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
            return runCommand(command, std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    const bool option = args[0].size() > 1 && args[0][0] == '-';
    const std::string what = option ? "unknown option '" + args[0].substr(0, args[0].find('=')) + "'"
                                    : "unknown command '" + args[0] + "'";
    std::fprintf(stderr, "%s\n", cli::errorLine(program, what).c_str());
    return 1;
}
