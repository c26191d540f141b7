/*
 * Asks Windows for the user's Pictures folder, falling back to the working folder when that is no
 * folder.
 */
#include "host/Screenshot.h"

#include "platform/FileNames.h"
#include "platform/win32/KnownFolder.h"

namespace host {

std::string screenshotFolder()
{
    const std::string pictures = platform::knownFolder(platform::KnownFolder::Pictures);
    return platform::isFolder(pictures) ? pictures : ".";
}

}  // namespace host
