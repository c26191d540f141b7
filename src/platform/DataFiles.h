#pragma once

#include <string>

namespace platform {

// Where the program finds a data file of its own, such as the default world:
// beside the executable (a build tree, or everything unpacked into one
// folder), then in ../share/corvane relative to its folder (an installed tree,
// wherever its prefix was moved), then in `installedDataDir`, the folder the
// build was installed for. The first of these that exists; when none does,
// the one beside the executable, so that an error names the first place
// looked in. An empty executable path stands for the working folder.
std::string findDataFile(const std::string& name, const std::string& executable, const std::string& installedDataDir);

// The same with this build's own installed data folder.
std::string findDataFile(const std::string& name, const std::string& executable);

}  // namespace platform
