#include "support/TempFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

namespace {

// One folder for the running test and one for the running suite's set-up,
// each removed when GoogleTest says that its test or suite has ended.
class TempFolders : public testing::EmptyTestEventListener {
public:
    std::string folderForNow()
    {
        const bool inTest = testing::UnitTest::GetInstance()->current_test_info() != nullptr;
        std::string& folder = inTest ? testFolder : suiteFolder;
        if (folder.empty()) {
            // ctest runs tests in parallel processes: the process id keeps
            // their folders apart, the count a process's own.
            folder = testing::TempDir() + "corvane-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            std::filesystem::create_directories(folder);
        }
        return folder;
    }

    void OnTestEnd(const testing::TestInfo&) override { remove(testFolder); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { remove(suiteFolder); }
    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        remove(testFolder);
        remove(suiteFolder);
    }

private:
    static void remove(std::string& folder)
    {
        if (folder.empty()) {
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        folder.clear();
    }

    std::string testFolder;
    std::string suiteFolder;
    int made = 0;
};

TempFolders& folders()
{
    // Appended on first use; GoogleTest owns it from then on.
    static TempFolders* const instance = [] {
        auto* created = new TempFolders;
        testing::UnitTest::GetInstance()->listeners().Append(created);
        return created;
    }();
    return *instance;
}

}  // namespace

std::string tempPath(const std::string& name) { return folders().folderForNow() + "/" + name; }

}  // namespace testsupport
