// Where the program finds its default world: the order of the places it
// looks in, over a small tree of folders made for each case.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/DataFiles.h"
#include "support/TempFiles.h"

namespace {

// The places, relative to the case's tree: the program is tree/bin/corvane,
// the build was installed for tree/usr/share/corvane.
constexpr const char* Beside = "bin/Map.dat";
constexpr const char* Relative = "share/corvane/Map.dat";
constexpr const char* Installed = "usr/share/corvane/Map.dat";

struct LookupCase {
    const char* name;
    std::vector<const char*> present;
    const char* found;  // the file the lookup names, relative to the tree
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class DataFileLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DataFileLookup, TakesTheFirstPlaceThatHasTheFile)
{
    const LookupCase& c = GetParam();
    const std::string tree = testsupport::tempPath("tree");
    std::filesystem::create_directories(tree + "/bin");
    for (const char* file : c.present) {
        std::filesystem::create_directories(std::filesystem::path(tree + "/" + file).parent_path());
        std::ofstream(tree + "/" + file) << "world";
    }
    const std::string found = platform::findDataFile("Map.dat", tree + "/bin/corvane", tree + "/usr/share/corvane");
    EXPECT_EQ(found, tree + "/" + c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DataFileLookup,
    ::testing::Values(LookupCase{"BesideTheProgram", {Beside, Relative, Installed}, Beside},
                      LookupCase{"RelativeShareFolder", {Relative, Installed}, Relative},
                      LookupCase{"InstalledDataFolder", {Installed}, Installed},
                      LookupCase{"NowhereNamesTheFirstPlace", {}, Beside},
                      LookupCase{"AFolderNamedLikeTheFileIsNotIt", {"bin/Map.dat/x", Installed}, Installed}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(DataFileLookupWithoutAProgramPath, LooksInTheWorkingFolder)
{
    EXPECT_EQ(platform::findDataFile("NoSuchFile.dat", "", "/nonexistent"), "./NoSuchFile.dat");
}

}  // namespace
