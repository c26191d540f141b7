/*
 * Keeps the includes between the folders of src/ to those allowed by the table in src/README.md,
 * which is read anew by each test. One test walks the sources and looks up each quoted include
 * that names another folder; the other follows the table alone and fails if a folder can reach
 * itself. The table is thus the one place to change when a folder needs a new dependency.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path sourceRoot = fs::path(CORVANE_SOURCE_DIR) / "src";

// folder -> the folders it may include, from the table of src/README.md.
std::map<std::string, std::set<std::string>> allowedIncludes()
{
    // If the file cannot be opened the loop does not run and the map stays empty, which the size
    // check in the include test catches.
    std::ifstream in(sourceRoot / "README.md");
    // The middle .* is greedy, so the second group is the last cell of the row: | `a/b/` | text |
    // `c`, `d` | gives a/b and the names c and d.
    const std::regex row(R"(^\| `([a-z0-9/]+)/` \|.*\| (.*) \|$)");
    const std::regex name("`([a-z0-9/]+)`");
    std::map<std::string, std::set<std::string>> allowed;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) {
            continue;
        }
        // Makes the entry even when the last cell names no folder, so a folder that may include
        // nothing still has a row.
        std::set<std::string>& may = allowed[match[1]];
        // A named copy, because the regex iterators point into the string while the loop runs.
        const std::string list = match[2];
        for (std::sregex_iterator it(list.begin(), list.end(), name), end; it != end; ++it) {
            may.insert((*it)[1]);
        }
    }
    return allowed;
}

// The folder of a file below src/, as the table names it.
std::string folderOf(const fs::path& file)
{
    return fs::relative(file.parent_path(), sourceRoot).generic_string();
}

TEST(FolderLayers, EveryIncludeIsOneItsFolderMayMake)
{
    const auto allowed = allowedIncludes();
    ASSERT_GT(allowed.size(), 10u) << "the table of src/README.md was not read";
    // A header included by its bare name has no slash and does not match, nor do includes in angle
    // brackets.
    const std::regex include(R"rx(^#include "([a-z0-9/]+)/[A-Za-z0-9_]+\.h")rx");
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const fs::path& file = entry.path();
        if (file.extension() != ".h" && file.extension() != ".cpp") {
            continue;
        }
        const std::string folder = folderOf(file);
        const auto row = allowed.find(folder);
        // A folder without a row stops the test, as there is nothing to compare with; forbidden
        // includes are gathered and the walk goes on.
        ASSERT_NE(row, allowed.end()) << folder << " has no row in src/README.md";
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, include) || match[1] == folder) {
                continue;
            }
            EXPECT_TRUE(row->second.count(match[1]) != 0)
                << fs::relative(file, sourceRoot).generic_string() << " includes " << match[1]
                << "/, which src/README.md does not allow " << folder << "/";
        }
    }
}

// The table itself has no circle: following "may include" from any folder
// never comes back to it.
TEST(FolderLayers, NoFolderMayIncludeItselfThroughOthers)
{
    const auto allowed = allowedIncludes();
    for (const auto& [start, direct] : allowed) {
        std::set<std::string> reached;
        std::vector<std::string> open(direct.begin(), direct.end());
        while (!open.empty()) {
            const std::string next = open.back();
            open.pop_back();
            // Tested before the visited check. With a -> b -> a, starting from a, b is taken
            // first, it adds a, and a is then found equal to the start.
            ASSERT_NE(next, start) << start << "/ reaches itself through the folders it may include";
            // A folder already expanded is not expanded again, so the walk ends even if the table
            // has a circle that does not pass through the start.
            if (!reached.insert(next).second) {
                continue;
            }
            if (const auto row = allowed.find(next); row != allowed.end()) {
                open.insert(open.end(), row->second.begin(), row->second.end());
            }
        }
    }
}

}  // namespace
