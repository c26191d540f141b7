/*
 * Builds the config path from the environment without looking at the disk; an empty or relative
 * XDG_CONFIG_HOME falls through to HOME.
 */
#include "host/Config.h"

#include <cstdlib>

namespace host {

std::string configPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/corvane/corvane.conf";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/corvane/corvane.conf";
    }
    return "";
}

}  // namespace host
