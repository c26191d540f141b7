#include "platform/ProgramStart.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/FileNames.h"

namespace platform {

namespace {

// The command line split as the C runtime splits it (quotes, backslashes
// before quotes), but from the wide-character text.
std::vector<std::string> wideArguments()
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; words != nullptr && i < count; ++i) {
        arguments.push_back(utf8Of(std::filesystem::path(words[i])));
    }
    LocalFree(words);
    return arguments;
}

}  // namespace

std::vector<std::string> startProgram(int, char**)
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    return wideArguments();
}

}  // namespace platform
