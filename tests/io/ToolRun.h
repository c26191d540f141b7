#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace iotest {

// A shell command run in a folder with the build's programs (corvane-world,
// corvane-render) first on PATH: its exit code and what it wrote on stderr.
struct ToolRun {
    int exitCode;
    std::string err;
};
ToolRun runTool(const std::filesystem::path& folder, const std::string& command);

// Whether the programs were built beside the tests.
bool toolsBuilt();

// The fenced blocks of a Markdown file, in order, indented or not: ```sh
// blocks (commands) and ```json NAME blocks (the file NAME, as a reader would
// save it); lines keep their indentation.
struct DocBlock {
    std::string language;
    std::string file;
    std::string text;
};
std::vector<DocBlock> docBlocks(const std::filesystem::path& markdown);

// docs/world-format.md of the source tree.
std::filesystem::path worldFormatDoc();

}  // namespace iotest
