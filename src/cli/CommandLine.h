#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the three programs (corvane, corvane-render, corvane-world) share at
// their entry: GNU-style option parsing, the number and size forms their
// options take, the thread-count bound, the version line and the first look
// at a world file's path.
namespace cli {

// One option a program knows: --name, or --name=VALUE / --name VALUE when it
// takes a value, and optionally a one-letter form (-o FILE).
struct Option {
    const char* name;
    bool takesValue = false;
    char shortName = 0;
};

struct ParsedOption {
    std::string name;   // the long name, also when the short form was given
    std::string value;
};

struct ParsedArguments {
    std::vector<ParsedOption> options;   // in command-line order
    std::vector<std::string> operands;   // the rest, in order; "--" ends the options
    std::string error;                   // empty when the line is good
};

// Parses the arguments (without the program's name) the GNU way, with
// getopt_long: options may come before, between or after the operands, long
// names may be shortened while they stay unambiguous, and an unknown option,
// a missing value or a value given to a flag is an error naming it.
ParsedArguments parseArguments(const std::vector<std::string>& arguments, const std::vector<Option>& known);

// parseArguments, then each option in order handed to apply, which may refuse
// it with a message; the operands joined by spaces go to joined. False with
// the first error.
bool applyArguments(const std::vector<std::string>& arguments, const std::vector<Option>& known,
                    const std::function<bool(const ParsedOption& option, std::string& error)>& apply,
                    std::string& joined, std::string& error);

// The operands joined by single spaces: a path with spaces works quoted or not.
std::string joinOperands(const std::vector<std::string>& operands);

// A whole decimal number, the whole text (an optional sign, no spaces).
std::optional<int64_t> parseInteger(const std::string& text);

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};
// "WxH" with two whole numbers from 1, e.g. "1280x800".
std::optional<Size> parseSize(const std::string& text);

// The size the engine can render at: 320 x 200 up to 7680 x 4320. An empty
// string when the size is good, else why not.
std::string resolutionProblem(Size size);
// A --resolution value WxH that the engine can render at; false with why not.
bool parseResolution(const std::string& value, Size& size, std::string& error);

// The thread count: the --threads value if given, else CORVANE_THREADS if
// set, else 0 (the program's default). A count above the processors the
// process may use is capped to them, with a note; 0, negative numbers and
// anything else are an error.
struct ThreadCount {
    int32_t count = 0;
    std::string note;
    std::string error;
};
ThreadCount chooseThreads(const std::optional<std::string>& option, const char* environment, int32_t available);
// The count a program runs with: chooseThreads on CORVANE_THREADS and the
// processors this process may use, the default being all of them; its note
// or error printed as the program's line on stderr. 0 when refused.
int32_t threadsToUse(const std::string& program, const std::optional<std::string>& option);

// "corvane-render 0.1.0".
std::string versionLine(const std::string& program);
// "corvane: unknown option '-v'; try 'corvane --help'".
std::string errorLine(const std::string& program, const std::string& message);

// Why the world file cannot be read (a missing file, a folder, no permission),
// or an empty string when it can be opened.
std::string worldFileProblem(const std::string& path);

// Letters inserted, removed, changed or swapped with their neighbour to turn
// a into b, ignoring case.
size_t editDistance(const std::string& a, const std::string& b);
// The name nearest to one that is unknown, when it is near enough to be a
// typing slip of it (a third of its letters at most); empty otherwise.
std::string nearestName(const std::string& unknown, const std::vector<std::string>& names);

}  // namespace cli
