// corvane-world: makes, inspects and checks world files.
//   demo -o FILE | build DESC.json -o FILE | dump FILE [-o DESC.json] | check FILE | plan FILE -o PNG
// Reports and errors go to stderr; exit 0 on success, 1 on any error or finding.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "LargeCommand.h"
#include "RoomsCommand.h"
#include "SketchCommand.h"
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

struct Command {
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(const std::vector<std::string>& inputs, const std::string& output);
    size_t inputCount;
    bool needsOutput;  // -o is required (dump makes it optional)
};

// A failure with its one line for stderr.
struct UsageError {
    std::string message;
};

int runDemo(const std::vector<std::string>&, const std::string& output)
{
#ifdef CORVANE_HAS_DEMO
    io::writeWorldFile(io::buildDemoWorld(), output);
    return 0;
#else
    std::fprintf(stderr, "corvane-world demo: the demo world is not available in this build (%s not written)\n",
                 output.c_str());
    return 1;
#endif
}

int runBuild(const std::vector<std::string>& inputs, const std::string& output)
{
    io::writeWorldFile(io::buildWorld(inputs[0]), output);
    return 0;
}

int runDump(const std::vector<std::string>& inputs, const std::string& output)
{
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

int runCheck(const std::vector<std::string>& inputs, const std::string&)
{
    const std::vector<std::string> findings = io::checkWorld(io::readWorldFile(inputs[0]));
    for (const std::string& finding : findings) {
        std::fprintf(stderr, "%s: %s\n", inputs[0].c_str(), finding.c_str());
    }
    return findings.empty() ? 0 : 1;
}

int runPlan(const std::vector<std::string>& inputs, const std::string& output)
{
    const io::PlanImage plan = io::drawPlan(io::readWorldFile(inputs[0]));
    io::writeRgbPng(output, plan.width, plan.height, plan.rgb);
    return 0;
}

const Command commands[] = {
    {"demo", "demo -o FILE",
     "Writes the built-in demo world to FILE.", runDemo, 0, true},
    {"build", "build DESC.json -o FILE",
     "Builds a world file from a JSON description and the PNG files it names\n"
     "(textures and the font: indexed PNGs keep palette and indices, true-colour\n"
     "PNGs are quantised to 256 colours; sprites: RGBA PNGs).",
     runBuild, 1, true},
    {"dump", "dump FILE [-o DESC.json]",
     "Writes the JSON description of a world file, and its textures, sprites and\n"
     "font as PNGs beside it (default: FILE's name with .json, in the current\n"
     "folder). build of the dump gives back FILE byte for byte.",
     runDump, 1, false},
    {"check", "check FILE",
     "Lists, one line each on stderr, what the engine would refuse or draw wrongly:\n"
     "references out of range, tile texture sizes, tiles beyond their texture at\n"
     "one texel per unit, non-planar or mis-ordered corners, corner counts, zone\n"
     "ids used twice, portals without a way back, the font's size.\n"
     "Exit 1 when there is a finding, 0 when there is none.",
     runCheck, 1, false},
    {"plan", "plan FILE -o PNG",
     "Draws the world seen from above (x right, z up): floors in their zone's\n"
     "colour (the sky zone hatched blue), walls grey, portals orange, lights\n"
     "yellow dots, particle systems magenta crosses, the camera a red dot with a\n"
     "white line along its view; the longer side is 1024 pixels.",
     runPlan, 1, true},
    {"large", "large ROOMS -o FILE", largeHelp, runLarge, 1, true},
    {"rooms", "rooms ROOMS.json -o FILE", roomsHelp, runRooms, 1, true},
};

void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: corvane-world COMMAND ...   (corvane-world COMMAND --help for more)\n");
    std::fprintf(out, "  corvane-world %s\n", sketchUsage);
    for (const Command& c : commands) {
        std::fprintf(out, "  corvane-world %s\n", c.usage);
    }
}

int runCommand(const Command& command, const std::vector<std::string>& args)
{
    std::vector<std::string> inputs;
    std::string output;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::printf("usage: corvane-world %s\n\n%s\n", command.usage, command.help);
            return 0;
        }
        if (args[i] == "-o") {
            if (i + 1 == args.size()) {
                throw UsageError{"-o needs a file name"};
            }
            output = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError{"unknown option " + args[i]};
        } else {
            inputs.push_back(args[i]);
        }
    }
    if (inputs.size() != command.inputCount) {
        throw UsageError{std::string("expected ") + command.usage};
    }
    if (command.needsOutput && output.empty()) {
        throw UsageError{std::string("missing -o; expected ") + command.usage};
    }
    if (!command.needsOutput && !output.empty() && command.run != runDump) {
        throw UsageError{std::string("-o is not an option of ") + command.name};
    }
    return command.run(inputs, output);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printUsage(args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
    }
    if (args[0] == "sketch") {
        try {
            return runSketch(std::vector<std::string>(args.begin() + 1, args.end()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "corvane-world sketch: %s\n", e.what());
            return 1;
        }
    }
    for (const Command& command : commands) {
        if (args[0] != command.name) {
            continue;
        }
        try {
            return runCommand(command, std::vector<std::string>(args.begin() + 1, args.end()));
        } catch (const UsageError& e) {
            std::fprintf(stderr, "corvane-world %s: %s\n", command.name, e.message.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "corvane-world %s: %s\n", command.name, e.what());
        }
        return 1;
    }
    std::fprintf(stderr, "corvane-world: unknown command \"%s\"\n", args[0].c_str());
    printUsage(stderr);
    return 1;
}
