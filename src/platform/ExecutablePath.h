#pragma once

#include <string>

namespace platform {

// The running program's own file, absolute, in UTF-8 (Linux: the target of
// /proc/self/exe; Windows: the module's wide-character file name). Empty when
// the system does not tell.
std::string executablePath();

}  // namespace platform
