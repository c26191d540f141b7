// corvane-world: makes, inspects and checks world files.
//   demo | build | dump | check | plan | large | texture | font; each subcommand's own code is in its
// tools/world/*Command file. Reports and errors go to stderr; exit 0 on success, 1 on any error.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "Arguments.h"
#include "CheckCommand.h"
#include "DumpCommand.h"
#include "FontCommand.h"
#include "LargeCommand.h"
#include "PlanCommand.h"
#include "TextureCommand.h"
#include "io/WorldJson.h"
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
    int (*run)(const Arguments& arguments);
    size_t inputCount;
    bool needsOutput;      // -o is required (dump makes it optional)
    const char* options;   // the command's own options: "strict" a flag, "zone:" one with a value
};

int runDemo(const Arguments& arguments)
{
#ifdef CORVANE_HAS_DEMO
    io::writeWorldFile(io::buildDemoWorld(), arguments.output);
    return 0;
#else
    std::fprintf(stderr, "corvane-world demo: the demo world is not available in this build (%s not written)\n",
                 arguments.output.c_str());
    return 1;
#endif
}

int runBuild(const Arguments& arguments)
{
    io::writeWorldFile(io::buildWorld(arguments.inputs[0]), arguments.output);
    return 0;
}

const Command commands[] = {
    {"demo", "demo -o FILE",
     "Writes the built-in demo world to FILE.", runDemo, 0, true, ""},
    {"build", "build DESC.json -o FILE",
     "Builds a world file from a JSON description and the PNG files it names\n"
     "(textures and the font: indexed PNGs keep palette and indices, true-colour\n"
     "PNGs are quantised to 256 colours; sprites: RGBA PNGs). A texture shown on\n"
     "tiles must be 32, 64, 128, 256 or 512 texels wide.",
     runBuild, 1, true, ""},
    {"dump", "dump FILE [-o DESC.json]", dumpHelp, runDump, 1, false, ""},
    {"check", "check FILE [--strict]", checkHelp, runCheck, 1, false, "strict"},
    {"plan", "plan FILE -o PNG [--zone Z]", planHelp, runPlan, 1, true, "zone:"},
    {"large", "large ROOMS -o FILE", largeHelp, runLarge, 1, true, ""},
    {"texture", "texture KIND -o PNG [--size N]", textureHelp, runTexture, 1, true, "size:"},
    {"font", "font -o PNG", fontHelp, runFont, 0, true, ""},
};

// The command's own option `name` ("zone"), as listed in its options: 0 when
// it has none of that name, 1 for a flag, 2 for an option with a value.
int optionKind(const Command& command, const std::string& name)
{
    const std::string options = std::string(" ") + command.options + " ";
    if (options.find(" " + name + ": ") != std::string::npos) {
        return 2;
    }
    return options.find(" " + name + " ") != std::string::npos ? 1 : 0;
}

void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: corvane-world COMMAND ...   (corvane-world COMMAND --help for more)\n");
    for (const Command& c : commands) {
        std::fprintf(out, "  corvane-world %s\n", c.usage);
    }
}

int runCommand(const Command& command, const std::vector<std::string>& args)
{
    Arguments arguments;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::printf("usage: corvane-world %s\n\n%s\n", command.usage, command.help);
            return 0;
        }
        const std::string name = args[i].rfind("--", 0) == 0 ? args[i].substr(2) : "";
        const int kind = name.empty() ? 0 : optionKind(command, name);
        if (args[i] == "-o" || kind == 2) {
            if (i + 1 == args.size()) {
                throw UsageError{args[i] + " needs a value"};
            }
            std::string& value = args[i] == "-o" ? arguments.output : arguments.options[name];
            value = args[++i];
        } else if (kind == 1) {
            arguments.options[name] = "";
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            throw UsageError{"unknown option " + args[i]};
        } else {
            arguments.inputs.push_back(args[i]);
        }
    }
    if (arguments.inputs.size() != command.inputCount) {
        throw UsageError{std::string("expected ") + command.usage};
    }
    if (command.needsOutput && arguments.output.empty()) {
        throw UsageError{std::string("missing -o; expected ") + command.usage};
    }
    if (!command.needsOutput && !arguments.output.empty() && command.run != runDump) {
        throw UsageError{std::string("-o is not an option of ") + command.name};
    }
    return command.run(arguments);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printUsage(args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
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
