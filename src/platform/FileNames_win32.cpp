#include "platform/FileNames.h"

#include <string>

namespace platform {

// The mode is plain ASCII ("rb", "w" ...), so widening it byte by byte is exact.
std::FILE* openFile(const std::string& utf8, const char* mode)
{
    const std::string narrowMode(mode);
    const std::wstring wideMode(narrowMode.begin(), narrowMode.end());
    return _wfopen(pathOf(utf8).c_str(), wideMode.c_str());
}

}  // namespace platform
