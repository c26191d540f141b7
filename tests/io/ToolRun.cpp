/*
 * Runs shell commands for the tests, keeping their exit code and error text, and cuts a Markdown
 * file into its fenced blocks. A test can take the command lines from docBlocks and hand them to
 * runTool, which quotes the paths and the command it builds into its shell line. runTool does not
 * check that the programs exist; toolsBuilt answers that beforehand.
 */
#include "ToolRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace iotest {

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        // A quote in the text closes the string, adds an escaped quote and opens it again: it's
        // becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

bool toolsBuilt()
{
    return std::filesystem::exists(std::filesystem::path(CORVANE_BINARY_DIR) / "corvane-world") &&
           std::filesystem::exists(std::filesystem::path(CORVANE_BINARY_DIR) / "corvane-render");
}

ToolRun runTool(const std::filesystem::path& folder, const std::string& command)
{
    const std::filesystem::path err = folder / ".tool-stderr";
    // The inner sh gets the command as one word, so the command's own pipes and redirections stay
    // inside it.
    const std::string line = "cd " + quoted(folder.string()) + " && PATH=" + quoted(CORVANE_BINARY_DIR) +
                             ":\"$PATH\" sh -c " + quoted(command) + " >/dev/null 2>" + quoted(err.string());
    const int status = std::system(line.c_str());
    std::ifstream file(err);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    std::filesystem::remove(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

std::vector<DocBlock> docBlocks(const std::filesystem::path& markdown)
{
    std::ifstream file(markdown);
    std::vector<DocBlock> blocks;
    std::string line;
    // Points into blocks, which grows only while this is null, so push_back cannot leave it
    // dangling.
    DocBlock* open = nullptr;
    while (std::getline(file, line)) {
        // A fence may be indented, inside a list item.
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line.compare(indent, 3, "```") != 0) {
            if (open) {
                open->text += line + "\n";
            }
            continue;
        }
        if (open) {
            open = nullptr;
            continue;
        }
        std::istringstream info(line.substr(indent + 3));
        DocBlock block;
        info >> block.language >> block.file;
        blocks.push_back(block);
        open = &blocks.back();
    }
    return blocks;
}

std::filesystem::path worldFormatDoc() { return std::filesystem::path(CORVANE_SOURCE_DIR) / "docs" / "world-format.md"; }

}  // namespace iotest
