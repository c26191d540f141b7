#pragma once

#include <string>

namespace platform {

// The user's folders as Windows names them (moved or renamed by the user,
// in the user's language), without windows.h, whose key macros would clash
// with VirtualKeys.h in the host's files.
enum class KnownFolder {
    RoamingAppData,   // %APPDATA%: settings that follow the user
    Pictures,
};

// The folder's UTF-8 path; empty when the system knows none.
std::string knownFolder(KnownFolder folder);

}  // namespace platform
