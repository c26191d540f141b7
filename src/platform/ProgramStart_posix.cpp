/*
 * Drops argv[0] and copies the rest; argc 0 gives none.
 */
#include "platform/ProgramStart.h"

namespace platform {

std::vector<std::string> startProgram(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace platform
