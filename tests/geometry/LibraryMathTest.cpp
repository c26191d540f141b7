// The C library's sine, cosine, tangent, arc tangent and arc cosine, as the
// engine takes them (single-precision arguments, results rounded to float),
// against the results glibc gave on x86-64, kept in
// tests/data/golden/library-math.bin. Every build runs this: aarch64, Windows
// and the browser bring C libraries of their own, and a last bit that differs
// after rounding would move a pixel somewhere. With CORVANE_UPDATE_GOLDEN=1
// the file is written instead (on x86-64 Linux only).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "geometry/TArc.h"

namespace {

const std::string goldenPath = std::string(CORVANE_SOURCE_DIR) + "/tests/data/golden/library-math.bin";
constexpr int SamplesPerFunction = 2048;

// A fixed sequence of numbers, the same from every standard library.
class SplitMix {
public:
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float uniform(float low, float high) { return low + (high - low) * float(double(next() >> 11) * 0x1p-53); }
    float anyFinite()
    {
        for (;;) {
            const float f = std::bit_cast<float>(uint32_t(next()));
            if (std::isfinite(f)) return f;
        }
    }

private:
    uint64_t state = 0x243F6A8885A308D3ull;
};

struct Result {
    std::string what;
    float input;
    float value;
};

std::vector<Result> results()
{
    std::vector<Result> out;
    const TArc& arc = *TArc::instance();
    for (int degrees = 0; degrees <= arc.count; ++degrees) {
        const float d = float(degrees);
        out.push_back({"sin table", d, arc.sin(degrees)});
        out.push_back({"cos table", d, arc.cos(degrees)});
        out.push_back({"tan table", d, arc.tan(degrees)});
    }
    using Draw = std::function<float(SplitMix&)>;
    using Function = double (*)(double);
    const Draw angle = [](SplitMix& r) { return r.uniform(-100.0f, 100.0f); };
    const Draw any = [](SplitMix& r) { return r.anyFinite(); };
    const Draw ratio = [](SplitMix& r) { return r.uniform(-1.0f, 1.0f); };
    const Function sin = [](double x) { return std::sin(x); };
    const Function cos = [](double x) { return std::cos(x); };
    const Function tan = [](double x) { return std::tan(x); };
    const Function atan = [](double x) { return std::atan(x); };
    const Function acos = [](double x) { return std::acos(x); };
    const struct {
        const char* what;
        Function function;
        Draw draw;
    } cases[] = {
        {"sin", sin, angle},   {"cos", cos, angle}, {"tan", tan, angle},
        {"atan", atan, angle}, {"atan", atan, any}, {"acos", acos, ratio},
    };
    SplitMix random;
    for (const auto& c : cases) {
        for (int i = 0; i < SamplesPerFunction; ++i) {
            const float x = c.draw(random);
            out.push_back({c.what, x, float(c.function(double(x)))});
        }
    }
    return out;
}

std::vector<uint32_t> bitsOf(const std::vector<Result>& all)
{
    std::vector<uint32_t> bits;
    for (const Result& r : all) bits.push_back(std::bit_cast<uint32_t>(r.value));
    return bits;
}

TEST(LibraryMath, RoundedResultsAreGlibcsOnX86_64)
{
    const std::vector<Result> all = results();
    const std::vector<uint32_t> bits = bitsOf(all);
    const char* update = std::getenv("CORVANE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::FILE* file = std::fopen(goldenPath.c_str(), "wb");
        ASSERT_NE(file, nullptr) << goldenPath;
        std::fwrite(bits.data(), sizeof(uint32_t), bits.size(), file);
        std::fclose(file);
        return;
    }
    std::vector<uint32_t> expected(bits.size() + 1);
    std::FILE* file = std::fopen(goldenPath.c_str(), "rb");
    ASSERT_NE(file, nullptr) << goldenPath;
    const size_t got = std::fread(expected.data(), sizeof(uint32_t), expected.size(), file);
    std::fclose(file);
    ASSERT_EQ(got, bits.size()) << goldenPath << " holds another set of cases (regenerate with CORVANE_UPDATE_GOLDEN=1)";
    int differing = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i] != expected[i] && ++differing <= 10) {
            ADD_FAILURE() << all[i].what << "(" << std::hexfloat << all[i].input << ") rounded to float is "
                          << all[i].value << " here, " << std::bit_cast<float>(expected[i]) << " with glibc";
        }
    }
    EXPECT_EQ(differing, 0) << "results that differ from glibc's";
}

}  // namespace
