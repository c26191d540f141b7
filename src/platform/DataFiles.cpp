#include "platform/DataFiles.h"

#include <filesystem>
#include <system_error>

#include "platform/FileNames.h"

#ifndef CORVANE_DATADIR
#define CORVANE_DATADIR "/usr/local/share/corvane"
#endif

namespace platform {

namespace {

bool isFile(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(pathOf(path), ignored);
}

// Where a file name's folder ends: its last separator ('/' on Linux; '/' or
// '\\' on Windows, which takes both), or npos.
size_t lastSeparator(const std::string& path)
{
#ifdef _WIN32
    return path.find_last_of("/\\");
#else
    return path.rfind('/');
#endif
}

}  // namespace

std::string findDataFile(const std::string& name, const std::string& executable, const std::string& installedDataDir)
{
    // The folder is everything before the last separator, and the file is
    // joined to it with that same separator, so a Windows path comes back
    // with backslashes throughout.
    const size_t separator = lastSeparator(executable);
    const std::string folder = separator == std::string::npos ? "." : executable.substr(0, separator);
    const char joint = separator == std::string::npos ? '/' : executable[separator];
    // The executable's path is the system's own, free of links, so folding
    // "bin/.." away names the same file, as a reader expects it.
    const std::string relative = utf8Of(pathOf(folder + "/../share/corvane/" + name).lexically_normal());
    const std::string candidates[] = {folder + joint + name, relative, installedDataDir + "/" + name};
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
