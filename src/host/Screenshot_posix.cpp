/*
 * Picks the screenshot folder from the environment, taking the first candidate that is a folder;
 * an unset variable is skipped before its null pointer is used.
 */
#include "host/Screenshot.h"

#include <cstdlib>

#include "platform/FileNames.h"

namespace host {

std::string screenshotFolder()
{
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures != nullptr && platform::isFolder(pictures)) {
        return pictures;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && platform::isFolder(std::string(home) + "/Pictures")) {
        return std::string(home) + "/Pictures";
    }
    return ".";
}

}  // namespace host
