#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace platform {

// File names travel through the program as UTF-8 strings, whatever the
// system: Linux takes those bytes as they are, and Windows, whose narrow
// calls would read them in the ANSI code page, is given them as wide
// characters here. Everything that opens, tests or splits a file name goes
// through these, so a world under C:\Users\Zoë\Welten\ opens as it does on
// Linux.

// The name as a path of the system's own kind.
std::filesystem::path pathOf(const std::string& utf8);
// A path back as UTF-8.
std::string utf8Of(const std::filesystem::path& path);
// std::fopen for a UTF-8 name.
std::FILE* openFile(const std::string& utf8, const char* mode);
// Whether the name is that of an existing folder.
bool isFolder(const std::string& utf8);
// std::remove for a UTF-8 name.
void removeFile(const std::string& utf8);
// Whether nothing is at the name: the system's "no such file or folder"
// (a name that cannot be looked at for another reason is something).
bool nothingAt(const std::string& utf8);
// Whether the file may be written, or a file made in the folder (access
// with W_OK, and X_OK for a folder); errno says why not.
bool mayWrite(const std::string& utf8, bool folder);
// A new empty folder below the system's temporary folder, named with the
// prefix and letters of its own; empty when none can be made.
std::string makeTemporaryFolder(const std::string& prefix);

}  // namespace platform
