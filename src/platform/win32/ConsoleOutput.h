#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Where a window program's messages go. corvane.exe is a program of the
// window subsystem, so Explorer opens no console for it; then:
// - output redirected by whoever started it (a file, a pipe) stays there;
// - started from a console (cmd, PowerShell), it writes to that console;
// - started from Explorer, with no console at all, standard error is kept
//   in a temporary file, so that a failure can show its line in a message
//   box (keptLines).
class ConsoleOutput {
public:
    // Before anything is written.
    ConsoleOutput();
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    // Whether nobody would see standard error: it is being kept instead.
    bool keeping() const { return !keptFile.empty(); }
    // What was written to standard error so far, when it was kept.
    std::string keptLines() const;

private:
    void keepStandardError();

    std::wstring keptFile;
    std::FILE* kept = nullptr;
};

}  // namespace platform
