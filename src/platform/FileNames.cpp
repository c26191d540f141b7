#include "platform/FileNames.h"

#include <system_error>

namespace platform {

// A path made from char8_t is UTF-8 on every system; from char it would be
// the narrow encoding of the system (the ANSI code page on Windows).
std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool isFolder(const std::string& utf8)
{
    std::error_code ignored;
    return !utf8.empty() && std::filesystem::is_directory(pathOf(utf8), ignored);
}

std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace platform
