#include "WorldCommand.h"

ParsedCommand parseCommand(const WorldCommand& command, const std::vector<std::string>& arguments)
{
    std::vector<cli::Option> known = command.options;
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
            result.arguments.options[option.name] = option.value;
        }
    }
    if (result.help) {
        return result;
    }
    if (command.inputCount == 1 && !parsed.operands.empty()) {
        result.arguments.inputs = {cli::joinOperands(parsed.operands)};
    } else {
        result.arguments.inputs = parsed.operands;
    }
    if (result.arguments.inputs.size() != command.inputCount) {
        result.error = std::string("expected ") + command.usage;
    } else if (command.output == OutputFile::Required && result.arguments.output.empty()) {
        result.error = std::string("missing -o; expected ") + command.usage;
    }
    return result;
}
