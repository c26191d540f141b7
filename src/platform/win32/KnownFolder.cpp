/*
 * Asks the shell for one of two user folders and returns its path as UTF-8, or an empty string
 * when the call fails.
 */
#include "platform/win32/KnownFolder.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/FileNames.h"

namespace platform {

std::string knownFolder(KnownFolder folder)
{
    const KNOWNFOLDERID& id = folder == KnownFolder::Pictures ? FOLDERID_Pictures : FOLDERID_RoamingAppData;
    wchar_t* path = nullptr;
    std::string found;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) {
        found = utf8Of(std::filesystem::path(path));
    }
    // Needed after a failed call too; a null path is accepted.
    CoTaskMemFree(path);
    return found;
}

}  // namespace platform
