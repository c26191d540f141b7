#include "platform/FileNames.h"

#include <cerrno>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <random>
#include <system_error>

#include <string>

namespace platform {

// The mode is plain ASCII ("rb", "w" ...), so widening it byte by byte is exact.
std::FILE* openFile(const std::string& utf8, const char* mode)
{
    const std::string narrowMode(mode);
    const std::wstring wideMode(narrowMode.begin(), narrowMode.end());
    return _wfopen(pathOf(utf8).c_str(), wideMode.c_str());
}

void removeFile(const std::string& utf8) { _wremove(pathOf(utf8).c_str()); }

bool nothingAt(const std::string& utf8)
{
    struct _stat64 info {};
    return _wstat64(pathOf(utf8).c_str(), &info) != 0 && errno == ENOENT;
}

// Windows has no search permission on folders: writing is all there is to ask.
bool mayWrite(const std::string& utf8, bool)
{
    constexpr int WriteAccess = 2;
    return _waccess(pathOf(utf8).c_str(), WriteAccess) == 0;
}

// Below %TEMP%. The C library has no mkdtemp: names are drawn until one is
// free, and CreateDirectoryW, which fails on a name taken, makes it ours alone.
std::string makeTemporaryFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return std::string();
    }
    std::random_device seed;
    std::mt19937 draw(seed());
    constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) {
            name += Letters[draw() % (sizeof Letters - 1)];
        }
        const std::filesystem::path folder = base / pathOf(name);
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            return utf8Of(folder);
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return std::string();
        }
    }
    return std::string();
}

}  // namespace platform
