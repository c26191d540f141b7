#include "picture/PngFormat.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>

// The writer makes the same bytes as libpng 1.6 with its defaults, which the
// program used before and whose files the tests and users already hold:
// palette pictures unfiltered, others with the filter of least absolute sum
// per row, zlib at its default level (filtered strategy where rows are
// filtered), IDAT chunks of 8192 bytes, and the zlib header naming the
// smallest window that covers a small picture.

namespace io {

namespace {

constexpr size_t IdatSize = 8192;

void putWord(std::vector<uint8_t>& out, uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(word >> shift));
    }
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size)
{
    putWord(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putWord(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// How libpng weighs a filtered row: bytes as signed distances from zero.
size_t weight(const std::vector<uint8_t>& row)
{
    size_t sum = 0;
    for (size_t i = 1; i < row.size(); ++i) {
        sum += row[i] < 128 ? row[i] : 256 - row[i];
    }
    return sum;
}

void filterRow(png::Filter filter, const uint8_t* raw, const uint8_t* prior, size_t bytes, size_t bpp,
               std::vector<uint8_t>& out)
{
    out[0] = filter;
    for (size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? raw[i - bpp] : 0;
        const int up = prior[i];
        const int upLeft = i >= bpp ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case png::None: break;
        case png::Sub: predicted = left; break;
        case png::Up: predicted = up; break;
        case png::Average: predicted = (left + up) >> 1; break;
        case png::Paeth: predicted = png::paethPredictor(left, up, upLeft); break;
        }
        out[i + 1] = uint8_t(raw[i] - predicted);
    }
}

// The filters tried after None, in libpng's order: a single row has no row
// above worth predicting from, a single column no pixel to its left.
std::vector<png::Filter> filtersFor(const png::Picture& picture, bool adaptive)
{
    std::vector<png::Filter> filters;
    for (const png::Filter filter : {png::Sub, png::Up, png::Average, png::Paeth}) {
        const bool usesAbove = filter != png::Sub;
        const bool usesLeft = filter != png::Up;
        if (adaptive && !(picture.height == 1 && usesAbove) && !(picture.width == 1 && usesLeft)) {
            filters.push_back(filter);
        }
    }
    return filters;
}

// Each row with its filter byte; the first row's prior row is zeros.
std::vector<uint8_t> filteredRows(const png::Picture& picture, const std::vector<png::Filter>& filters)
{
    const size_t bytes = size_t(picture.width) * size_t(picture.channels);
    std::vector<uint8_t> out;
    out.reserve((bytes + 1) * size_t(picture.height));
    const std::vector<uint8_t> zeros(bytes, 0);
    std::vector<uint8_t> best(bytes + 1);
    std::vector<uint8_t> trial(bytes + 1);
    for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* raw = picture.pixels + size_t(y) * bytes;
        const uint8_t* prior = y > 0 ? raw - bytes : zeros.data();
        filterRow(png::None, raw, prior, bytes, size_t(picture.channels), best);
        // Strictly smaller wins, so the earlier filter keeps a tie.
        size_t least = weight(best);
        for (const png::Filter filter : filters) {
            filterRow(filter, raw, prior, bytes, size_t(picture.channels), trial);
            if (const size_t sum = weight(trial); sum < least) {
                least = sum;
                best.swap(trial);
            }
        }
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

// The zlib header names a window just large enough for the data (the
// stream is the same as with the full window: nothing lies farther back).
void narrowWindow(std::vector<uint8_t>& stream, size_t dataSize)
{
    if (dataSize > 16384 || stream.size() < 2) {
        return;
    }
    unsigned cinfo = stream[0] >> 4;
    unsigned half = 1u << (cinfo + 7);
    while (cinfo > 0 && dataSize <= half) {
        half >>= 1;
        --cinfo;
    }
    stream[0] = uint8_t((stream[0] & 0x0F) | cinfo << 4);
    const unsigned level = stream[1] & 0xE0u;
    stream[1] = uint8_t(level + 0x1F - ((unsigned(stream[0]) << 8) + level) % 0x1F);
}

bool compress(const std::vector<uint8_t>& data, bool filtered, std::vector<uint8_t>& stream)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, filtered ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    stream.resize(deflateBound(&z, uLong(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = stream.data();
    z.avail_out = uInt(stream.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    stream.resize(z.total_out);
    deflateEnd(&z);
    narrowWindow(stream, data.size());
    return done;
}

}  // namespace

std::vector<uint8_t> png::encode(const Picture& picture)
{
    std::vector<uint8_t> out(std::begin(png::Signature), std::end(png::Signature));
    std::vector<uint8_t> header;
    putWord(header, uint32_t(picture.width));
    putWord(header, uint32_t(picture.height));
    header.insert(header.end(), {8, picture.colourType, 0, 0, 0});
    putChunk(out, "IHDR", header.data(), header.size());
    if (picture.colourType == png::Palette) {
        putChunk(out, "PLTE", picture.palette, 768);
        if (picture.alphaCount > 0) {
            putChunk(out, "tRNS", picture.alpha, size_t(picture.alphaCount));
        }
    }
    // Palette pictures are left unfiltered, as libpng leaves them; zlib's
    // filtered strategy goes with filtered rows.
    const std::vector<png::Filter> filters = filtersFor(picture, picture.colourType != png::Palette);
    std::vector<uint8_t> stream;
    if (!compress(filteredRows(picture, filters), !filters.empty(), stream)) {
        return {};
    }
    for (size_t at = 0; at < stream.size(); at += IdatSize) {
        putChunk(out, "IDAT", stream.data() + at, std::min(IdatSize, stream.size() - at));
    }
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace io
