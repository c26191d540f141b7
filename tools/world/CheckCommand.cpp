/*
 * Reads one world file, runs the checker over it, and turns the findings into stderr lines and an
 * exit code.
 */
#include "CheckCommand.h"

#include <cstdio>

#include "inspect/WorldCheck.h"
#include "worldfile/WorldReader.h"

const char* const checkHelp =
    "Lists, one line each on stderr, what the engine would refuse or draw wrongly\n"
    "(\"error: ...\") and what is harmless but likely unintended (\"warning: ...\"):\n"
    "references out of range, tile texture sizes, tiles beyond their texture at\n"
    "one texel per unit, non-planar or mis-ordered corners, tiles facing away from\n"
    "their zone, corner counts, zone ids used twice, portals without a way back,\n"
    "zones no portal leads into, a sky that is never drawn, the font's size.\n"
    "Each finding names its place by the JSON path of the world's dump.\n\n"
    "  --strict   exit 1 for warnings too\n\n"
    "Exit 1 when there is an error (with --strict: any finding), 0 otherwise.";

int runCheck(const CommandArguments& arguments)
{
    // Relies on parseCommand having matched the number of inputs to the command's inputCount.
    const std::string& file = arguments.inputs[0];
    const std::vector<io::Finding> findings = io::checkWorld(io::readWorldFile(file));
    bool failed = false;
    for (const io::Finding& finding : findings) {
        std::fprintf(stderr, "%s: %s: %s\n", io::severityName(finding.severity), file.c_str(), finding.text().c_str());
        // Once set, failed stays set, so one error among many warnings still gives 1, while the
        // loop goes on to print the rest. With no findings the loop never runs and the result is
        // 0, even under --strict.
        failed = failed || finding.severity == io::Severity::Error || arguments.has("strict");
    }
    return failed ? 1 : 0;
}
