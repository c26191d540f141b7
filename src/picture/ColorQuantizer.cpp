#include "picture/ColorQuantizer.h"

#include <algorithm>
#include <array>

namespace io {

namespace {

struct Colour {
    std::array<int, 3> c;
    uint32_t key;    // 0xRRGGBB, the tie-breaker that keeps every sort deterministic
    int64_t count;   // pixels of this colour
};

// A box is a run [begin, end) of the colour list.
struct Box {
    size_t begin;
    size_t end;
    double error;  // weighted squared distance of its colours to their mean
    int axis;      // channel of the largest spread, the one to split along
};

uint32_t keyOf(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

std::vector<Colour> histogram(const std::vector<uint8_t>& rgb)
{
    std::vector<uint32_t> keys(rgb.size() / 3);
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = keyOf(&rgb[i * 3]);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Colour> colours;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) {
            ++j;
        }
        const uint32_t k = keys[i];
        colours.push_back({{int(k >> 16), int(k >> 8 & 0xFF), int(k & 0xFF)}, k, int64_t(j - i)});
        i = j;
    }
    return colours;
}

std::array<double, 3> meanOf(const std::vector<Colour>& colours, size_t begin, size_t end)
{
    std::array<double, 3> sum{};
    double weight = 0;
    for (size_t i = begin; i < end; ++i) {
        for (int ch = 0; ch < 3; ++ch) {
            sum[ch] += double(colours[i].c[ch]) * double(colours[i].count);
        }
        weight += double(colours[i].count);
    }
    for (double& s : sum) {
        s /= weight;
    }
    return sum;
}

Box measure(const std::vector<Colour>& colours, size_t begin, size_t end)
{
    const std::array<double, 3> mean = meanOf(colours, begin, end);
    std::array<double, 3> spread{};
    for (size_t i = begin; i < end; ++i) {
        for (int ch = 0; ch < 3; ++ch) {
            const double d = double(colours[i].c[ch]) - mean[ch];
            spread[ch] += d * d * double(colours[i].count);
        }
    }
    const int axis = int(std::max_element(spread.begin(), spread.end()) - spread.begin());
    return {begin, end, spread[0] + spread[1] + spread[2], axis};
}

// Sorts the box along its axis and cuts it where half of its pixels lie on
// each side; both halves keep at least one colour.
size_t splitPoint(std::vector<Colour>& colours, const Box& box)
{
    const int axis = box.axis;
    std::sort(colours.begin() + std::ptrdiff_t(box.begin), colours.begin() + std::ptrdiff_t(box.end),
              [axis](const Colour& a, const Colour& b) {
                  return a.c[axis] != b.c[axis] ? a.c[axis] < b.c[axis] : a.key < b.key;
              });
    int64_t total = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        total += colours[i].count;
    }
    int64_t below = 0;
    size_t cut = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
        below += colours[i].count;
        cut = i + 1;
        if (2 * below >= total) {
            break;
        }
    }
    return cut;
}

std::vector<Box> medianCut(std::vector<Colour>& colours, size_t boxCount)
{
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    while (boxes.size() < boxCount) {
        // The first of the boxes with the largest error, so ties go the same way every run.
        size_t worst = 0;
        for (size_t i = 1; i < boxes.size(); ++i) {
            if (boxes[i].error > boxes[worst].error) {
                worst = i;
            }
        }
        const Box box = boxes[worst];
        if (box.end - box.begin < 2) {
            break;  // the worst box is one colour: every box is exact
        }
        const size_t cut = splitPoint(colours, box);
        boxes[worst] = measure(colours, box.begin, cut);
        boxes.push_back(measure(colours, cut, box.end));
    }
    return boxes;
}

uint8_t nearest(const std::vector<uint8_t>& palette, const std::array<int, 3>& c)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (size_t e = 0; e * 3 < palette.size(); ++e) {
        int distance = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const int d = int(palette[e * 3 + size_t(ch)]) - c[ch];
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(e);
        }
    }
    return uint8_t(best);
}

}  // namespace

ColorQuantizer::Result ColorQuantizer::quantize(const std::vector<uint8_t>& rgb, int maxColours)
{
    Result result;
    std::vector<Colour> colours = histogram(rgb);
    if (colours.empty()) {
        return result;
    }
    const size_t limit = size_t(std::clamp(maxColours, 1, 256));
    for (const Box& box : medianCut(colours, limit)) {
        for (double m : meanOf(colours, box.begin, box.end)) {
            result.palette.push_back(uint8_t(std::clamp(int(m + 0.5), 0, 255)));
        }
    }
    // Every colour to its nearest entry (not merely its box's mean), found once
    // per distinct colour and then looked up per pixel.
    std::sort(colours.begin(), colours.end(), [](const Colour& a, const Colour& b) { return a.key < b.key; });
    std::vector<uint8_t> entryOf(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        entryOf[i] = nearest(result.palette, colours[i].c);
    }
    result.indices.resize(rgb.size() / 3);
    for (size_t p = 0; p < result.indices.size(); ++p) {
        const uint32_t key = keyOf(&rgb[p * 3]);
        const auto at = std::lower_bound(colours.begin(), colours.end(), key,
                                         [](const Colour& c, uint32_t k) { return c.key < k; });
        result.indices[p] = entryOf[size_t(at - colours.begin())];
    }
    return result;
}

}  // namespace io
