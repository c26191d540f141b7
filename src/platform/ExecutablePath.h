#pragma once

#include <string>

namespace platform {

// The running program's own file, absolute (Linux: the target of
// /proc/self/exe). Empty when the system does not tell.
std::string executablePath();

}  // namespace platform
