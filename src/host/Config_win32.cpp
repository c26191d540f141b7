/*
 * Builds the config path under the roaming application data folder; an empty folder name gives an
 * empty path, which loadConfig takes as no file.
 */
#include "host/Config.h"

#include "platform/win32/KnownFolder.h"

namespace host {

std::string configPath()
{
    const std::string appData = platform::knownFolder(platform::KnownFolder::RoamingAppData);
    return appData.empty() ? std::string() : appData + "\\corvane\\corvane.conf";
}

}  // namespace host
