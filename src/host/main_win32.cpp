// corvane.exe: the host on the Win32 window. A program of the window
// subsystem, so Explorer opens no console for it; ConsoleOutput finds where
// its messages go, and a failure with nobody to read them is shown in a box.
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/ProgramStart.h"
#include "platform/win32/ConsoleOutput.h"
#include "platform/win32/Win32Window.h"

namespace {

// Windows keeps the whole exit code: a world that cannot be opened ends the
// program with -1 and one that does not load with -2, as the host was first
// written; a POSIX status has only their low byte, 255 and 254.
int windowsExitCode(int code)
{
    switch (code) {
    case host::ExitCannotOpen: return -1;
    case host::ExitLoadFailed: return -2;
    default: return code;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const platform::ConsoleOutput console;
    const std::vector<std::string> arguments = platform::startProgram(argc, argv);
    platform::Win32Window window;
    const int code = host::hostMain(arguments, window);
    if (code != host::ExitClosed && console.keeping()) {
        const std::string lines = console.keptLines();
        if (!lines.empty()) {
            window.messageBox(lines, "corvane");
        }
    }
    return windowsExitCode(code);
}
