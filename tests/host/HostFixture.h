#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/TestWorlds.h"
#include "worldfile/WorldDescription.h"

namespace hosttest {

// One zone with a wall 400 units ahead of the eye, one texel per unit, far
// enough that the walks of these tests never reach it, so every frame shows
// it in the middle and nothing blocks.
inline io::WorldDescription wallWorld()
{
    io::WorldDescription world = testworld::minimal();
    world.textures = {testworld::texture(256, 256)};
    world.materials = {{10, {0}}};
    io::ZoneRecord zone{1, {}};
    zone.tiles.push_back(
        testworld::tile(2, 0, 1, {{{-128, 160, 400}, {128, 160, 400}, {128, -96, 400}, {-128, -96, 400}}}));
    world.zones = {zone};
    world.camera.position = {0, 32, 0};
    world.lightZones = {{1, 1.0, 0.0, 0.0, {}}};
    return world;
}

// A folder of the test's own, with the config file holding the given text
// ($XDG_CONFIG_HOME/corvane/corvane.conf) and a pictures folder
// ($XDG_PICTURES_DIR), so no user's own settings reach a test. The
// variables are restored and the folder removed at the end.
class ScopedConfig {
public:
    explicit ScopedConfig(const std::string& text)
        : folder(std::filesystem::path(testing::TempDir()) /
                 ("corvane-host-" + std::to_string(::getpid()) + "-" + testName())),
          savedConfig(saved("XDG_CONFIG_HOME")), savedPictures(saved("XDG_PICTURES_DIR"))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "corvane");
        std::filesystem::create_directories(pictures());
        std::ofstream(folder / "corvane" / "corvane.conf") << text;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        ::setenv("XDG_PICTURES_DIR", pictures().c_str(), 1);
    }
    ~ScopedConfig()
    {
        restore("XDG_CONFIG_HOME", savedConfig);
        restore("XDG_PICTURES_DIR", savedPictures);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ScopedConfig(const ScopedConfig&) = delete;
    ScopedConfig& operator=(const ScopedConfig&) = delete;

    std::filesystem::path pictures() const { return folder / "pictures"; }
    std::string configFile() const { return (folder / "corvane" / "corvane.conf").string(); }

private:
    // The test's name as one folder name: a parameterised test's has a '/'.
    static std::string testName()
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }
    static std::optional<std::string> saved(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::filesystem::path folder;
    std::optional<std::string> savedConfig;
    std::optional<std::string> savedPictures;
};

}  // namespace hosttest
