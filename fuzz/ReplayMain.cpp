// Replays fuzz inputs through a target's entry point without libFuzzer: every
// file named, and every file in every folder named, once each. Used under
// ctest so each corpus is a regression suite on every build.
//   corvane-fuzz-replay TARGET FILE|DIR...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzTargets.h"
#include "platform/FileNames.h"

namespace {

bool replay(const FuzzTarget& target, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", platform::utf8Of(file).c_str());
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.run(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const FuzzTarget* target = argc < 3 ? nullptr : findFuzzTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "usage: corvane-fuzz-replay world|description|rooms|legend|sketch|picture FILE|DIR...\n");
        return 1;
    }
    int replayed = 0;
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(arg);
        }
        for (const auto& file : files) {
            ok = replay(*target, file) && ok;
            ++replayed;
        }
    }
    std::fflush(stdout);
    std::fprintf(stderr, "\nreplay: %d inputs to %s, no crash\n", replayed, target->name);
    return ok ? 0 : 1;
}
