/*
 * Turns a command line into options, operands or one error text, then checks the values those
 * options carry. parseArguments runs getopt_long over copies of the arguments and stops at the
 * first error; applyArguments feeds its result to the caller's handler, option by option. The
 * number and size parsers report a bad form as an empty optional, and the functions above them
 * turn that into a message for the user. Problems travel as strings, empty meaning good; only
 * threadsToUse prints. getopt_long keeps its state in process globals, so two threads must not
 * parse at once.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <getopt.h>
#include <system_error>

#include "engine/Canvas3D.h"
#include "platform/FileNames.h"
#include "platform/WorkerPool.h"

#ifndef CORVANE_VERSION
#define CORVANE_VERSION "unknown"
#endif

namespace cli {

namespace {

// getopt_long hands back this plus the index of a long option, above every
// character a short option can be.
constexpr int longOptionBase = 256;

std::string dashed(const Option& option) { return std::string("--") + option.name; }

// Undoes the numbering given to getopt_long: 256 is the first known option and gives its long
// name, 'o' gives "-o". The code must be one built from the same known list, as the index is not
// checked.
std::string nameOf(const std::vector<Option>& known, int code)
{
    if (code >= longOptionBase) {
        return dashed(known[size_t(code - longOptionBase)]);
    }
    return std::string("-") + char(code);
}

// An unknown long option or one that shortens several: getopt_long says
// only that it failed, so the names are compared here.
std::string unknownLongOption(const std::vector<Option>& known, const std::string& argument)
{
    // "--res=1x2" is compared as "--res"; without an '=' find gives npos and the whole argument is
    // kept.
    const std::string given = argument.substr(0, argument.find('='));
    std::string matches;
    for (const Option& option : known) {
        if (dashed(option).compare(0, given.size(), given) == 0) {
            matches += (matches.empty() ? "" : ", ") + dashed(option);
        }
    }
    // The separator is added from the second match on, so a comma means at least two names begin
    // with what was given.
    if (matches.find(',') != std::string::npos) {
        return "option '" + given + "' is ambiguous (" + matches + ")";
    }
    return "unknown option '" + given + "'";
}

}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& arguments, const std::vector<Option>& known)
{
    // Lower-case option is the struct of getopt.h, not cli::Option.
    std::vector<option> longOptions;
    // ':' first: a missing value is told apart from an unknown option.
    std::string shortOptions = ":";
    for (size_t i = 0; i < known.size(); ++i) {
        const Option& o = known[i];
        // With a null flag getopt_long returns the last field itself, so the third known option
        // comes back as 258. The name pointer is borrowed from known, not copied.
        longOptions.push_back({o.name, o.takesValue ? required_argument : no_argument, nullptr,
                               longOptionBase + int(i)});
        if (o.shortName != 0) {
            shortOptions += o.shortName;
            shortOptions += o.takesValue ? ":" : "";
        }
    }
    // The all-zero entry ends the table; getopt_long is given no length.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long permutes its argv: it works on copies.
    std::vector<std::string> copies;
    copies.reserve(arguments.size() + 1);
    // The scan begins after argv[0], so a placeholder stands there; without it the first real
    // argument would be skipped.
    copies.push_back("program");
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken only once copies is complete: a later insertion could move the
    // strings and leave argv dangling.
    for (std::string& copy : copies) {
        argv.push_back(copy.data());
    }
    argv.push_back(nullptr);
    const int argc = int(copies.size());

    ParsedArguments parsed;
    optind = 0;   // 0, not 1: glibc starts its scan afresh
    opterr = 0;   // the messages are ours
    for (;;) {
        const int code = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == ':') {
            parsed.error = "option '" + nameOf(known, optopt) + "' needs a value";
            return parsed;
        }
        if (code == '?') {
            // optopt tells the '?' cases apart: the option's own code when a flag was given a
            // value, the letter for an unknown short option, 0 for a long name that is unknown or
            // ambiguous.
            if (optopt >= longOptionBase) {
                parsed.error = "option '" + nameOf(known, optopt) + "' takes no value";
            } else if (optopt != 0) {
                parsed.error = "unknown option '-" + std::string(1, char(optopt)) + "'";
            } else {
                // optind has already moved past the argument that failed, hence the step back.
                parsed.error = unknownLongOption(known, argv[size_t(optind - 1)]);
            }
            return parsed;
        }
        size_t index = 0;
        if (code >= longOptionBase) {
            index = size_t(code - longOptionBase);
        } else {
            // Ends without a bound check because getopt_long returns only letters put into
            // shortOptions from this same list.
            while (known[index].shortName != char(code)) {
                ++index;
            }
        }
        // optarg is null for a flag, so a flag and an explicit empty value ("--name=") both arrive
        // as an empty string.
        parsed.options.push_back({known[index].name, optarg ? std::string(optarg) : std::string()});
    }
    // By now the permutation has moved the operands behind the options, and optind is the first of
    // them.
    for (int i = optind; i < argc; ++i) {
        parsed.operands.push_back(argv[size_t(i)]);
    }
    return parsed;
}

bool applyArguments(const std::vector<std::string>& arguments, const std::vector<Option>& known,
                    const std::function<bool(const ParsedOption& option, std::string& error)>& apply,
                    std::string& joined, std::string& error)
{
    const ParsedArguments parsed = parseArguments(arguments, known);
    if (!parsed.error.empty()) {
        error = parsed.error;
        return false;
    }
    // Options applied before a refused one keep their effect, and joined is then left untouched.
    for (const ParsedOption& option : parsed.options) {
        if (!apply(option, error)) {
            return false;
        }
    }
    joined = joinOperands(parsed.operands);
    return true;
}

std::string joinOperands(const std::vector<std::string>& operands)
{
    std::string joined;
    for (size_t i = 0; i < operands.size(); ++i) {
        joined += (i == 0 ? "" : " ") + operands[i];
    }
    return joined;
}

std::optional<int64_t> parseInteger(const std::string& text)
{
    // strtoll would skip leading spaces, and for an empty text it would stop at the end with 0,
    // which the check below would accept.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return int64_t(value);
}

std::optional<Size> parseSize(const std::string& text)
{
    // Splits at the first x, so "1x2x3" leaves "2x3" as the height, which the digit check refuses.
    const size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos) {
        return std::nullopt;
    }
    const std::string width = text.substr(0, cross);
    const std::string height = text.substr(cross + 1);
    const auto digitsOnly = [](const std::string& s) {
        // Nine digits reach 999999999 at most, which fits int32_t and keeps stol from throwing.
        // Signs are refused too.
        return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digitsOnly(width) || !digitsOnly(height)) {
        return std::nullopt;
    }
    const Size size{int32_t(std::stol(width)), int32_t(std::stol(height))};
    if (size.width < 1 || size.height < 1) {
        return std::nullopt;
    }
    return size;
}

std::string resolutionProblem(Size size)
{
    const std::string given = std::to_string(size.width) + "x" + std::to_string(size.height);
    if (size.width < Canvas3D::MinFrameWidth || size.height < Canvas3D::MinFrameHeight ||
        size.width > Canvas3D::MaxFrameWidth || size.height > Canvas3D::MaxFrameHeight) {
        return "the resolution " + given + " lies outside " + std::to_string(Canvas3D::MinFrameWidth) + "x" +
               std::to_string(Canvas3D::MinFrameHeight) + " to " + std::to_string(Canvas3D::MaxFrameWidth) + "x" +
               std::to_string(Canvas3D::MaxFrameHeight);
    }
    return "";
}

bool parseResolution(const std::string& value, Size& size, std::string& error)
{
    const std::optional<Size> parsed = parseSize(value);
    if (!parsed) {
        error = "--resolution is WxH (e.g. 1280x800), not '" + value + "'";
        return false;
    }
    // Set before the range check, so a well-formed size outside the limits still reaches the
    // caller along with false.
    size = *parsed;
    error = resolutionProblem(size);
    return error.empty();
}

ThreadCount chooseThreads(const std::optional<std::string>& option, const char* environment, int32_t available)
{
    ThreadCount result;
    // Past this return at least one source is there, so environment is not null where it is read
    // below. A variable set to an empty text counts as given and is an error.
    if (!option && !environment) {
        return result;
    }
    const std::string source = option ? "--threads" : "CORVANE_THREADS";
    const std::string text = option ? *option : environment;
    const std::optional<int64_t> count = parseInteger(text);
    if (!count || *count < 1) {
        result.error = source + " needs a whole number of threads from 1, not '" + text + "'";
        return result;
    }
    // More threads than processors only take turns on them; far more
    // (hundreds of thousands) exhaust the machine's processes.
    if (*count > available) {
        result.note = source + " " + text + " is more than the " + std::to_string(available) +
                      " processors this process may use: using " + std::to_string(available);
        result.count = available;
        return result;
    }
    // The cast cannot overflow: the count is at most available, an int32_t.
    result.count = int32_t(*count);
    return result;
}

int32_t threadsToUse(const std::string& program, const std::optional<std::string>& option)
{
    const int32_t available = WorkerPool::hardwareThreads();
    const ThreadCount threads = chooseThreads(option, std::getenv("CORVANE_THREADS"), available);
    if (!threads.error.empty()) {
        std::fprintf(stderr, "%s\n", errorLine(program, threads.error).c_str());
        return 0;
    }
    if (!threads.note.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), threads.note.c_str());
    }
    // Errors have returned already, so a count of 0 here means that neither source was given.
    return threads.count > 0 ? threads.count : available;
}

std::string versionLine(const std::string& program) { return program + " " + CORVANE_VERSION; }

std::string errorLine(const std::string& program, const std::string& message)
{
    return program + ": " + message + "; try '" + program + " --help'";
}

std::string worldFileProblem(const std::string& path)
{
    std::error_code ignored;
    // Checked before opening, since opening a folder for reading can succeed on Linux. If the
    // check itself fails it gives false, and the open below finds the reason.
    if (std::filesystem::is_directory(platform::pathOf(path), ignored)) {
        return "it is a folder, not a world file";
    }
    std::FILE* file = platform::openFile(path, "r");
    if (file == nullptr) {
        return std::strerror(errno);
    }
    std::fclose(file);
    return "";
}

// Letters inserted, removed, changed or swapped with their neighbour to
// turn a into b, ignoring case.
size_t editDistance(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    // d[i][j] is the cost of turning the first i letters of a into the first j of b; the answer is
    // the last cell.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) {
        for (size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                // Against an empty prefix the only way is to insert or remove every letter of the
                // other.
                d[i][j] = i + j;
                continue;
            }
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            // A swap costs one step: "hepl" to "help" is 1, where two changed letters would make
            // 2.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string nearestName(const std::string& unknown, const std::vector<std::string>& names)
{
    std::string best;
    size_t bestDistance = SIZE_MAX;
    for (const std::string& name : names) {
        const size_t distance = editDistance(unknown, name);
        // Strictly less, so the earlier name wins a tie. With no names the distance stays SIZE_MAX
        // and the result is empty; "threads", with 7 letters, allows 2 slips.
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // Beyond a third of the name's letters (one for the short ones) it is
    // another word, not a typing slip.
    return bestDistance <= std::max<size_t>(1, best.size() / 3) ? best : std::string();
}

}  // namespace cli
