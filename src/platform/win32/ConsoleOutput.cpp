#include "platform/win32/ConsoleOutput.h"

#include <windows.h>

#include <cstdio>

// keepStandardError copies a FILE, which only the system's msvcrt.dll lays
// out in the open; the universal runtime's is opaque.
#if defined(_UCRT)
#error "ConsoleOutput needs the msvcrt runtime (MinGW-w64's default), not the UCRT"
#endif

namespace platform {

namespace {

// A handle the starter gave us: a file, a pipe or a console of its own.
bool given(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::wstring temporaryName()
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"cvn", 0, name) == 0) {
        return std::wstring();
    }
    return name;
}

}  // namespace

ConsoleOutput::ConsoleOutput()
{
    const bool outGiven = given(STD_OUTPUT_HANDLE);
    const bool errorGiven = given(STD_ERROR_HANDLE);
    if (outGiven && errorGiven) {
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!outGiven) _wfreopen(L"CONOUT$", L"w", stdout);
        if (!errorGiven) _wfreopen(L"CONOUT$", L"w", stderr);
        return;
    }
    if (errorGiven) {
        return;
    }
    keepStandardError();
}

// With no handle at its start, the runtime gives standard error no
// descriptor at all, and freopen refuses a stream without one. So the kept
// file is opened as a stream of its own, and stderr takes over its state:
// the runtime's FILE is a plain structure, and unbuffered there is no
// buffer for the two to share.
void ConsoleOutput::keepStandardError()
{
    const std::wstring name = temporaryName();
    if (name.empty()) {
        return;
    }
    kept = _wfopen(name.c_str(), L"wb");
    if (!kept) {
        DeleteFileW(name.c_str());
        return;
    }
    std::setvbuf(kept, nullptr, _IONBF, 0);
    *stderr = *kept;
    keptFile = name;
}

ConsoleOutput::~ConsoleOutput()
{
    if (keeping()) {
        std::fclose(kept);
        DeleteFileW(keptFile.c_str());
    }
}

std::string ConsoleOutput::keptLines() const
{
    if (!keeping()) {
        return std::string();
    }
    std::string text;
    if (std::FILE* kept = _wfopen(keptFile.c_str(), L"rb")) {
        char block[4096];
        for (size_t got; (got = std::fread(block, 1, sizeof block, kept)) > 0;) {
            text.append(block, got);
        }
        std::fclose(kept);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace platform
