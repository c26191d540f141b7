// A count past the record limit in a file that holds every record it
// promises is the world's limit, and the loader says so; the same count in a
// file that ends after it is a cut or corrupt file. Standard output is the
// same for both: only the line on stderr tells them apart.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestWorlds.h"
#include "world/Limits.h"
#include "worldfile/WorldWriter.h"

namespace {

enum Section { Header, Materials, Zones, Camera, Lights, Sky, Animations, Particles, Font };

constexpr int32_t pastLimit = maxRecordCount + 1;

// The every-section world's bytes up to the start of a section.
io::ByteWriter upTo(Section section)
{
    std::vector<size_t> starts;
    std::vector<uint8_t> bytes = io::writeWorld(testworld::everySection(), &starts);
    bytes.resize(starts[size_t(section)]);
    io::ByteWriter out;
    out.writeBytes(bytes.data(), bytes.size());
    return out;
}

io::ByteWriter ints(Section section, std::initializer_list<int32_t> values)
{
    io::ByteWriter out = upTo(section);
    for (int32_t value : values) {
        out.writeInt(value);
    }
    return out;
}

struct LimitCase {
    const char* name;
    // The file up to the count (not written yet).
    std::function<io::ByteWriter()> before;
    int64_t recordBytes;  // the smallest record the count counts
    const char* limit;    // stderr after "corvane: ", PATH the file, AT the count's offset
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

struct Loaded {
    testworld::LoadOutcome outcome;
    std::string stderrText;
};

// The file up to the count, the count, then room for that many records of the
// smallest size, as a sparse file; or nothing after the count.
Loaded load(const LimitCase& c, bool holdsTheRecords, std::string& path, size_t& countAt)
{
    io::ByteWriter out = c.before();
    countAt = out.bytes().size();
    out.writeInt(pastLimit);
    path = testworld::writeTemp(out.bytes(), std::string("record-limit-") + (holdsTheRecords ? "whole" : "cut"));
    if (holdsTheRecords) {
        std::filesystem::resize_file(path, out.bytes().size() + uintmax_t(pastLimit) * uintmax_t(c.recordBytes));
    }
    testing::internal::CaptureStderr();
    Loaded loaded{testworld::loadCapturingStdout(path), ""};
    loaded.stderrText = testing::internal::GetCapturedStderr();
    std::remove(path.c_str());
    return loaded;
}

class RecordLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RecordLimit, IsNamedAsALimitWithTheOutputOfACutFile)
{
    const LimitCase& c = GetParam();
    std::string path;
    size_t countAt = 0;
    const Loaded whole = load(c, true, path, countAt);
    std::string line = "corvane: " + std::string(c.limit) + "\n";
    line.replace(line.find("PATH"), 4, path);
    line.replace(line.find("AT"), 2, std::to_string(countAt));
    EXPECT_FALSE(whole.outcome.loaded);
    EXPECT_EQ(whole.stderrText, line);

    const Loaded cut = load(c, false, path, countAt);
    EXPECT_EQ(cut.outcome.stdoutText, whole.outcome.stdoutText);
    EXPECT_NE(cut.stderrText.find("corrupt"), std::string::npos) << cut.stderrText;
    EXPECT_EQ(cut.stderrText.find("more than the"), std::string::npos) << cut.stderrText;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RecordLimit,
    ::testing::Values(
        LimitCase{"textures", [] { return ints(Materials, {}); }, 3 * 4 + 768,
                  "world refused: PATH: textures section: the world has 1048577 textures (count at byte AT), more "
                  "than the 1048576 a world may have"},
        LimitCase{"materials", [] { return ints(Materials, {0}); }, 8,
                  "world refused: PATH: materials section: the world has 1048577 materials (count at byte AT), more "
                  "than the 1048576 a world may have"},
        LimitCase{"frames of a material", [] { return ints(Materials, {0, 1, 7}); }, 4,
                  "world refused: PATH: materials section: material 7 has 1048577 frames (count at byte AT), more "
                  "than the 1048576 a material may have"},
        LimitCase{"zones", [] { return ints(Materials, {0, 0}); }, 8,
                  "world refused: PATH: zones section: the world has 1048577 zones (count at byte AT), more than "
                  "the 1048576 a world may have"},
        LimitCase{"tiles of a zone", [] { return ints(Materials, {0, 0, 1, 12}); }, 28,
                  "world refused: PATH: zones section: zone 12 has 1048577 tiles (count at byte AT), more than the "
                  "1048576 a zone may have"},
        LimitCase{"light zones", [] { return ints(Lights, {}); }, 32,
                  "world refused: PATH: lights section: the world has 1048577 light zones (count at byte AT), more "
                  "than the 1048576 a world may have"},
        LimitCase{"lights of a zone",
                  [] {
                      io::ByteWriter out = ints(Lights, {1, 5});
                      for (int weight = 0; weight < 3; ++weight) {
                          out.writeDouble(0.25);
                      }
                      return out;
                  },
                  24,
                  "world refused: PATH: lights section: record 0 (zone 5) has 1048577 lights (count at byte AT), "
                  "more than the 1048576 a light zone may have"},
        LimitCase{"sprites", [] { return ints(Particles, {}); }, 8,
                  "world refused: PATH: particles section: the world has 1048577 sprites (count at byte AT), more "
                  "than the 1048576 a world may have"},
        LimitCase{"particle systems", [] { return ints(Particles, {0}); }, 36,
                  "world refused: PATH: particles section: the world has 1048577 particle systems (count at byte "
                  "AT), more than the 1048576 a world may have"},
        LimitCase{"sprite indices of a system",
                  [] {
                      io::ByteWriter out = ints(Particles, {0, 1, 1, 3});
                      for (int axis = 0; axis < 3; ++axis) {
                          out.writeDouble(8);
                      }
                      return out;
                  },
                  4,
                  "world refused: PATH: particles section: system of zone 1 has 1048577 sprite indices (count at "
                  "byte AT), more than the 1048576 a system may have"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

}  // namespace
