#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/sdl/SdlWindow.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    platform::SdlWindow window;
    return host::hostMain(arguments, window);
}
