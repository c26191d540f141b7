#pragma once

#include <map>
#include <string>
#include <vector>

// What a corvane-world subcommand was given: its inputs, -o FILE, and its own
// options by name without the dashes ("strict" -> "", "zone" -> "3").
struct Arguments {
    std::vector<std::string> inputs;
    std::string output;
    std::map<std::string, std::string> options;

    bool has(const std::string& option) const { return options.count(option) != 0; }
};

// A failure with its one line for stderr.
struct UsageError {
    std::string message;
};
