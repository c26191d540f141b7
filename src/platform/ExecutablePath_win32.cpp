#include "platform/ExecutablePath.h"

#include <windows.h>

#include <vector>

#include "platform/FileNames.h"

namespace platform {

// The wide-character name, so that a folder such as C:\Users\Zoë\ comes out
// whole whatever the system's ANSI code page; the buffer grows until the name
// fits (a path may be longer than MAX_PATH).
std::string executablePath()
{
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (length == 0) {
            return std::string();
        }
        if (length < name.size()) {
            return utf8Of(std::filesystem::path(std::wstring(name.data(), length)));
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace platform
