/*
 * Starts the program on an SDL window and returns hostMain's result unchanged as the exit code.
 */
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/ProgramStart.h"
#include "platform/sdl/SdlWindow.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = platform::startProgram(argc, argv);
    platform::SdlWindow window;
    return host::hostMain(arguments, window);
}
