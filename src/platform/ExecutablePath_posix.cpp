#include "platform/ExecutablePath.h"

#include <system_error>
#include <filesystem>

namespace platform {

std::string executablePath()
{
    // read_symlink grows its buffer as needed, so a deep install path is
    // never cut short.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

}  // namespace platform
