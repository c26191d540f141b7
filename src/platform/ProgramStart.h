#pragma once

#include <string>
#include <vector>

namespace platform {

// What every program does first: its arguments after its own name, in
// UTF-8, and standard streams that carry the same bytes on every system.
// Linux: argv as it is. Windows: the arguments from the wide-character
// command line (argv holds them in the ANSI code page, which loses any
// character outside it), standard output and error without the carriage
// returns the C runtime would add to each line end, and a console that shows
// UTF-8.
std::vector<std::string> startProgram(int argc, char** argv);

}  // namespace platform
