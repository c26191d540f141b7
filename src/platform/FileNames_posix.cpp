/*
 * Passes UTF-8 names unchanged to the C library and the system.
 */
#include "platform/FileNames.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::FILE* openFile(const std::string& utf8, const char* mode) { return std::fopen(utf8.c_str(), mode); }

void removeFile(const std::string& utf8) { std::remove(utf8.c_str()); }

bool nothingAt(const std::string& utf8)
{
    struct stat info {};
    // stat follows links, so a link whose target is gone counts as nothing there.
    return ::stat(utf8.c_str(), &info) != 0 && errno == ENOENT;
}

bool mayWrite(const std::string& utf8, bool folder)
{
    return ::access(utf8.c_str(), folder ? W_OK | X_OK : W_OK) == 0;
}

// Below $TMPDIR, else /tmp.
std::string makeTemporaryFolder(const std::string& prefix)
{
    std::error_code error;
    // mkdtemp replaces the six X's in place, so pattern must be writable and names the folder only
    // after success.
    std::string pattern = utf8Of(std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX"));
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace platform
