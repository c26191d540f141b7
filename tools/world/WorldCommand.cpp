/*
 * Holds what the subcommands share: parseCommand turns raw arguments into checked ones before a
 * command runs, and writeWorld checks a finished world before it is written. Bad arguments come
 * back in the result's error field, while a world over the limits is thrown as a UsageError.
 */
#include "WorldCommand.h"
#include "platform/FileNames.h"

#include <filesystem>
#include <system_error>

#include "inspect/WorldCheck.h"
#include "worldfile/WorldWriter.h"

namespace {

// Whether -o names a file the command reads (an input or --legend, by
// whatever path): writing it would replace a hand-written description, a
// legend or a world before it is read.
bool outputIsRead(const CommandArguments& arguments)
{
    // Option values are added whether or not they name files, so a new option that takes a file is
    // covered without a change here.
    std::vector<std::string> read = arguments.inputs;
    for (const auto& [name, value] : arguments.options) {
        read.push_back(value);
    }
    for (const std::string& file : read) {
        std::error_code error;
        // With an error code passed, a failed comparison gives false instead of throwing, as when
        // neither file exists.
        if (!arguments.output.empty() && std::filesystem::equivalent(platform::pathOf(file), platform::pathOf(arguments.output), error)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void writeWorld(const io::WorldDescription& world, const std::string& output)
{
    const std::vector<io::Finding> limits = io::checkLimits(world);
    if (!limits.empty()) {
        // Only the first finding is named, and the throw comes before the output is touched.
        throw UsageError{limits.front().text() + "; " + output + " not written"};
    }
    io::writeWorldFile(world, output);
}

ParsedCommand parseCommand(const WorldCommand& command, const std::vector<std::string>& arguments)
{
    std::vector<cli::Option> known = command.options;
    // Added to a copy, so the command's own list stays as it was.
    known.push_back({"help", false, 'h'});
    if (command.output != OutputFile::None) {
        known.push_back({"output", true, 'o'});
    }
    const cli::ParsedArguments parsed = cli::parseArguments(arguments, known);
    ParsedCommand result;
    if (!parsed.error.empty()) {
        result.error = parsed.error;
        return result;
    }
    for (const cli::ParsedOption& option : parsed.options) {
        if (option.name == "help") {
            result.help = true;
        } else if (option.name == "output") {
            result.arguments.output = option.value;
        } else {
            // An option given twice keeps its last value.
            result.arguments.options[option.name] = option.value;
        }
    }
    // Comes before the checks below, so asking for help without any input is not an error.
    if (result.help) {
        return result;
    }
    // A single input may arrive as several operands, such as an unquoted path with spaces. With no
    // operands, inputs stays empty and the count check reports it.
    if (command.inputCount == 1 && !parsed.operands.empty()) {
        result.arguments.inputs = {cli::joinOperands(parsed.operands)};
    } else {
        result.arguments.inputs = parsed.operands;
    }
    if (result.arguments.inputs.size() != command.inputCount) {
        result.error = std::string("expected ") + command.usage;
    } else if (command.output == OutputFile::Required && result.arguments.output.empty()) {
        result.error = std::string("missing -o; expected ") + command.usage;
    } else if (outputIsRead(result.arguments)) {
        result.error = "-o " + result.arguments.output + " is a file this command reads; name another file to write";
    }
    return result;
}
