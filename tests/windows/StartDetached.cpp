// Starts a program the way Explorer does, with no console and no standard
// handles, waits for it, and ends with its exit code:
//   start-detached.exe PROGRAM [ARGUMENT...]
// A window program started so has nobody to read its standard error; the
// Windows checks use this to see what it shows instead.
#include <windows.h>

#include <string>

namespace {

// The command line CreateProcess parses back into the same arguments, for
// arguments without quotes of their own (paths).
std::wstring commandLine(int argc, wchar_t** argv)
{
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        line += (i > 1 ? L" \"" : L"\"");
        line += argv[i];
        line += L"\"";
    }
    return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        return 2;
    }
    FreeConsole();
    std::wstring line = commandLine(argc, argv);
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;   // and all three of them null
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr, &start,
                        &process)) {
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
