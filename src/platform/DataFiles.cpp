#include "platform/DataFiles.h"

#include <filesystem>
#include <system_error>

#ifndef CORVANE_DATADIR
#define CORVANE_DATADIR "/usr/local/share/corvane"
#endif

namespace platform {

namespace {

bool isFile(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::string findDataFile(const std::string& name, const std::string& executable, const std::string& installedDataDir)
{
    // The folder is everything before the last separator.
    const size_t separator = executable.rfind('/');
    const std::string folder = separator == std::string::npos ? "." : executable.substr(0, separator);
    // The executable's path is the system's own, free of links, so folding
    // "bin/.." away names the same file, as a reader expects it.
    const std::string relative = std::filesystem::path(folder + "/../share/corvane/" + name).lexically_normal();
    const std::string candidates[] = {folder + "/" + name, relative, installedDataDir + "/" + name};
    for (const std::string& candidate : candidates) {
        if (isFile(candidate)) {
            return candidate;
        }
    }
    return candidates[0];
}

std::string findDataFile(const std::string& name, const std::string& executable)
{
    return findDataFile(name, executable, CORVANE_DATADIR);
}

}  // namespace platform
