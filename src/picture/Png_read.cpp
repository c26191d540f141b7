/*
 * Decodes a PNG held in memory, or just its header, and throws PngError on what it refuses. decode
 * checks the header and the pixel limit, then walks Chunks up to the first IDAT, handing palette
 * and transparency to PixelWriter. finishSetUp then allocates the output, and readPass pulls rows
 * through ImageData, unfilters them and has PixelWriter::put store each pixel. ImageData and
 * decode share one Chunks cursor, so later IDAT chunks are fetched while rows are being inflated.
 * Chunks hold pointers into the file's bytes, which must outlive the whole decode.
 */
#include "picture/PngFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

// The reader takes every PNG the format allows (any colour type and bit
// depth, interlaced or not) and gives what the modes of PngRead promise: 8-bit
// channels (16-bit samples keep their high byte, low-bit grey is scaled up, a
// tRNS chunk becomes alpha), or an indexed picture's own palette and indices.
// Rows are inflated and unfiltered one at a time, so nothing but the picture
// itself is allocated in proportion to its size.

namespace io {

namespace {

constexpr uint8_t Passes = 7;
// Adam7: each pass's first column and row and its steps.
constexpr uint8_t PassX[Passes] = {0, 4, 0, 2, 0, 1, 0};
constexpr uint8_t PassY[Passes] = {0, 0, 4, 0, 2, 0, 1};
constexpr uint8_t PassStepX[Passes] = {8, 8, 4, 4, 2, 2, 1};
constexpr uint8_t PassStepY[Passes] = {8, 8, 8, 4, 4, 2, 2};

// The message carries no path: readPng and readPngSize add it through named().
[[noreturn]] void damaged(const std::string& what) { throw PngError("damaged PNG: " + what); }
[[noreturn]] void unreadable(const std::string& what) { throw PngError("not a readable PNG: " + what); }

uint32_t wordAt(const uint8_t* bytes)
{
    // PNG stores numbers high byte first; widening before the shift keeps a top byte of 128 or
    // more out of the sign bit.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

int channelsOf(uint8_t colourType)
{
    switch (colourType) {
    case png::Rgb: return 3;
    case png::GreyAlpha: return 2;
    case png::RgbAlpha: return 4;
    default: return 1;
    }
}

// Depths below 8 occur only with one channel and divide 8 evenly, so a small sample never
// straddles two bytes; sample() relies on this.
bool depthAllowed(uint8_t colourType, uint8_t depth)
{
    switch (colourType) {
    case png::Grey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case png::Palette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case png::Rgb:
    case png::GreyAlpha:
    case png::RgbAlpha: return depth == 8 || depth == 16;
    default: return false;
    }
}

// A view into the file's bytes, not a copy: type points at four letters without a terminating
// zero, data at size bytes.
struct Chunk {
    uint32_t size;
    const uint8_t* type;
    const uint8_t* data;
};

// The chunks in file order, each checked for its length and checksum; a
// damaged ancillary chunk is passed over, as it carries nothing the picture
// needs.
class Chunks {
public:
    explicit Chunks(const std::vector<uint8_t>& file) : file(file) {}

    // Returns false at IEND, which both callers turn into an error because they still need image
    // data.
    bool next(Chunk& chunk)
    {
        for (;;) {
            // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. This
            // test also keeps the subtraction below from wrapping.
            if (at + 12 > file.size()) {
                damaged("the file ends before its IEND chunk");
            }
            const uint32_t size = wordAt(&file[at]);
            if (size > 0x7FFFFFFFu || size > file.size() - at - 12) {
                damaged("a chunk runs past the end of the file");
            }
            chunk = {size, &file[at + 4], &file[at + 8]};
            const uint32_t stored = wordAt(&file[at + 8 + size]);
            // Moving on before the checksum test lets continue go straight to the following chunk.
            at += 12 + size_t(size);
            // Bit 0x20 makes an ASCII letter lower case, which marks a chunk as ancillary: IDAT is
            // critical, tRNS is not. A tRNS with a bad checksum is therefore dropped and the
            // picture is read without it.
            const bool critical = (chunk.type[0] & 0x20) == 0;
            // The checksum covers the type as well as the data, hence size + 4; the length field
            // is left out.
            if (uint32_t(crc32(0, chunk.type, uInt(size) + 4)) != stored) {
                if (critical) {
                    damaged(std::string(reinterpret_cast<const char*>(chunk.type), 4) + " chunk checksum");
                }
                continue;
            }
            return !is(chunk, "IEND");
        }
    }

    static bool is(const Chunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; }

private:
    const std::vector<uint8_t>& file;
    // Equals HeaderBytes, so readHeader must have accepted the file before a Chunks is made for
    // it.
    size_t at = 8 + 25;   // past the signature and IHDR
};

// Inflates the IDAT chunks' stream on demand, exactly as many bytes as asked.
class ImageData {
public:
    explicit ImageData(Chunks& chunks) : chunks(chunks)
    {
        if (inflateInit(&z) != Z_OK) {
            throw PngError("out of memory");
        }
    }
    ~ImageData() { inflateEnd(&z); }
    // zlib's state belongs to this one z_stream; a copy would end it twice.
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Fills the buffer completely or throws. Input left over stays in z for the next call, so a
    // row may begin in one IDAT chunk and end in another.
    void read(uint8_t* to, size_t count)
    {
        z.next_out = to;
        z.avail_out = uInt(count);
        while (z.avail_out > 0) {
            if (z.avail_in == 0 && !nextIdat()) {
                damaged("not enough image data");
            }
            const int status = inflate(&z, Z_NO_FLUSH);
            // The stream may end exactly as the last wanted byte arrives; it is an error only
            // while bytes are still owed.
            if (status == Z_STREAM_END && z.avail_out > 0) {
                damaged("not enough image data");
            }
            if (status != Z_OK && status != Z_STREAM_END) {
                damaged(z.msg != nullptr ? z.msg : "bad compressed data");
            }
        }
    }

    // The palette and transparency chunks come before the first IDAT.
    void startAt(const Chunk& first) { feed(first); }

private:
    // Passes over other chunks until it finds an IDAT.
    bool nextIdat()
    {
        Chunk chunk{};
        while (chunks.next(chunk)) {
            if (Chunks::is(chunk, "IDAT")) {
                feed(chunk);
                return true;
            }
        }
        return false;
    }
    void feed(const Chunk& chunk)
    {
        // The cast is for zlib's non-const next_in; inflate only reads from it.
        z.next_in = const_cast<Bytef*>(chunk.data);
        z.avail_in = uInt(chunk.size);
    }

    Chunks& chunks;
    z_stream z{};
};

// Works in place from left to right, because left must already be a restored byte; prior must be
// the restored row above. Sums are taken as int and cut to 8 bits at the end: for Average, left
// 200 and up 101 predict 150.
void unfilter(uint8_t* row, const uint8_t* prior, size_t bytes, size_t bpp, uint8_t filter)
{
    for (size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int up = prior[i];
        const int upLeft = i >= bpp ? prior[i - bpp] : 0;
        switch (filter) {
        case png::None: break;
        case png::Sub: row[i] = uint8_t(row[i] + left); break;
        case png::Up: row[i] = uint8_t(row[i] + up); break;
        case png::Average: row[i] = uint8_t(row[i] + ((left + up) >> 1)); break;
        case png::Paeth: row[i] = uint8_t(row[i] + png::paethPredictor(left, up, upLeft)); break;
        default: damaged("unknown row filter " + std::to_string(filter));
        }
    }
}

// Turns one decoded row's samples into the picture's pixels.
class PixelWriter {
public:
    // Keeps references to header and picture, so both must outlive the writer.
    PixelWriter(const png::Header& header, PngRead mode, PngPicture& picture)
        : header(header), picture(picture), channels(channelsOf(header.colourType))
    {
        picture.indexed = mode == PngRead::KeepIndexed && header.colourType == png::Palette;
        hasAlpha = header.colourType == png::GreyAlpha || header.colourType == png::RgbAlpha;
        outChannels = picture.indexed ? 1 : mode == PngRead::Rgb ? 3 : 4;
    }

    void setPalette(const Chunk& chunk)
    {
        // 768 bytes are 256 entries of 3; whole entries are what lets toRgba test only an entry's
        // first byte.
        if (chunk.size % 3 != 0 || chunk.size == 0 || chunk.size > 768) {
            damaged("a palette of " + std::to_string(chunk.size) + " bytes");
        }
        palette.assign(chunk.data, chunk.data + chunk.size);
    }
    void setTransparency(const Chunk& chunk)
    {
        transparency.assign(chunk.data, chunk.data + chunk.size);
        // A palette's tRNS has one alpha byte per entry and may be shorter than the palette. For
        // other types it is a single key colour of 2 bytes per channel, and a chunk of another
        // size is ignored.
        transparent = header.colourType == png::Palette ? !transparency.empty()
                                                        : transparency.size() == size_t(channels) * 2;
    }
    // Must run after the chunks ahead of the image data and before the first put, which writes
    // into the pixels sized here.
    void finishSetUp()
    {
        if (header.colourType == png::Palette && palette.empty()) {
            damaged("a palette picture without a palette");
        }
        if (picture.indexed) {
            picture.palette = palette;
        }
        picture.pixels.assign(size_t(header.width) * header.height * size_t(outChannels), 0);
    }
    // Rounds up to whole bytes: 5 pixels of 2 bits are 10 bits, so (10 + 7) / 8 = 2 bytes. The
    // width is the pass's, not the picture's.
    size_t rowBytes(uint32_t width) const { return (size_t(width) * size_t(channels) * header.bitDepth + 7) / 8; }
    // The distance to the filters' left byte, at least 1: 1-bit grey gives 1, 16-bit RGBA gives 8.
    size_t bytesPerPixel() const { return std::max<size_t>(1, size_t(channels) * header.bitDepth / 8); }

    // Pixel i of a decoded row to the picture's pixel at (x, y).
    void put(const uint8_t* row, uint32_t i, uint32_t x, uint32_t y)
    {
        uint8_t* to = &picture.pixels[(size_t(y) * header.width + x) * size_t(outChannels)];
        if (picture.indexed) {
            to[0] = uint8_t(sample(row, i, 0));
            return;
        }
        uint8_t rgba[4];
        toRgba(row, i, rgba);
        // Copying only 3 of the 4 bytes is what drops alpha in Rgb mode.
        std::memcpy(to, rgba, size_t(outChannels));
    }

private:
    // Sample c of pixel i, at the file's own depth.
    uint32_t sample(const uint8_t* row, uint32_t i, int c) const
    {
        const size_t index = size_t(i) * size_t(channels) + size_t(c);
        switch (header.bitDepth) {
        case 16: return uint32_t(row[index * 2]) << 8 | row[index * 2 + 1];
        case 8: return row[index];
        default: {
            const size_t bit = index * header.bitDepth;
            // The leftmost pixel sits in the high bits. At depth 2, sample 5 starts at bit 10:
            // byte 1, shift 8 - 2 - 2 = 4.
            const unsigned shift = 8 - header.bitDepth - unsigned(bit % 8);
            return (row[bit / 8] >> shift) & ((1u << header.bitDepth) - 1);
        }
        }
    }
    // A sample as 8 bits: the high byte of 16, low depths scaled to full range.
    uint8_t eightBits(uint32_t value) const
    {
        if (header.bitDepth == 16) {
            return uint8_t(value >> 8);
        }
        // At depth 2 the values 0, 1, 2, 3 become 0, 85, 170, 255.
        return uint8_t(value * 255 / ((1u << header.bitDepth) - 1));
    }
    // Call only when transparent is set, which guarantees 2 key bytes per channel. Samples are
    // compared at the file's depth, so 16-bit colours differing only in their low bytes stay
    // distinct.
    bool isKey(const uint8_t* row, uint32_t i) const
    {
        for (int c = 0; c < channels; ++c) {
            const uint32_t key = uint32_t(transparency[size_t(c) * 2]) << 8 | transparency[size_t(c) * 2 + 1];
            if (sample(row, i, c) != (key & ((1u << header.bitDepth) - 1))) {
                return false;
            }
        }
        return true;
    }
    void toRgba(const uint8_t* row, uint32_t i, uint8_t* rgba) const
    {
        if (header.colourType == png::Palette) {
            // Entries beyond the palette are black and opaque.
            const uint32_t index = sample(row, i, 0);
            for (int c = 0; c < 3; ++c) {
                rgba[c] = index * 3 < palette.size() ? palette[index * 3 + size_t(c)] : 0;
            }
            rgba[3] = index < transparency.size() ? transparency[index] : 255;
            return;
        }
        const bool colour = header.colourType == png::Rgb || header.colourType == png::RgbAlpha;
        for (int c = 0; c < 3; ++c) {
            // Grey repeats its one sample in red, green and blue.
            rgba[c] = eightBits(sample(row, i, colour ? c : 0));
        }
        if (hasAlpha) {
            // Alpha is the last channel: sample 1 of grey with alpha, sample 3 of RGBA.
            rgba[3] = eightBits(sample(row, i, channels - 1));
        } else {
            rgba[3] = transparent && isKey(row, i) ? 0 : 255;
        }
    }

    const png::Header& header;
    PngPicture& picture;
    int channels;
    int outChannels = 0;
    bool hasAlpha = false;
    bool transparent = false;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> transparency;
};

// One pass (or the whole picture) of width x height pixels, whose pixel
// (i, r) lands at (x0 + i * stepX, y0 + r * stepY).
void readPass(ImageData& data, PixelWriter& pixels, uint32_t width, uint32_t height, uint32_t x0, uint32_t y0,
              uint32_t stepX, uint32_t stepY)
{
    // An empty pass has no bytes in the stream, not even filter bytes, so reading here would shift
    // everything after it.
    if (width == 0 || height == 0) {
        return;
    }
    const size_t bytes = pixels.rowBytes(width);
    // One extra byte in front for the row's filter.
    std::vector<uint8_t> row(bytes + 1);
    // Each pass starts with a row of zeros above it, never the previous pass's last row.
    std::vector<uint8_t> prior(bytes, 0);
    for (uint32_t r = 0; r < height; ++r) {
        data.read(row.data(), row.size());
        unfilter(row.data() + 1, prior.data(), bytes, pixels.bytesPerPixel(), row[0]);
        for (uint32_t i = 0; i < width; ++i) {
            pixels.put(row.data() + 1, i, x0 + i * stepX, y0 + r * stepY);
        }
        // Copied after unfiltering, since the next row's prediction needs restored bytes.
        std::copy(row.begin() + 1, row.end(), prior.begin());
    }
}

}  // namespace

png::Header png::readHeader(const std::vector<uint8_t>& file)
{
    // Comparing only the bytes present lets a short file of another kind be reported as no PNG,
    // while a cut-off PNG gets the message below.
    if (!file.empty() && std::memcmp(file.data(), Signature, std::min(file.size(), sizeof Signature)) != 0) {
        unreadable("no PNG signature");
    }
    if (file.size() < HeaderBytes) {
        unreadable("the file ends before the picture does");
    }
    if (wordAt(&file[8]) != 13 || std::memcmp(&file[12], "IHDR", 4) != 0) {
        unreadable("no IHDR chunk first");
    }
    // 17 bytes are the type and IHDR's 13 data bytes, at 12 to 28; the stored checksum follows at
    // 29.
    if (uint32_t(crc32(0, &file[12], 17)) != wordAt(&file[29])) {
        unreadable("IHDR chunk checksum");
    }
    Header header;
    header.width = wordAt(&file[16]);
    header.height = wordAt(&file[20]);
    header.bitDepth = file[24];
    header.colourType = file[25];
    header.interlaced = file[28] == 1;
    // The upper bound makes the casts to int32_t in decode and readPngSize lossless.
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu || header.height > 0x7FFFFFFFu) {
        unreadable("a size of " + std::to_string(header.width) + " x " + std::to_string(header.height));
    }
    if (!depthAllowed(header.colourType, header.bitDepth)) {
        unreadable("colour type " + std::to_string(header.colourType) + " with " + std::to_string(header.bitDepth) +
                   "-bit samples");
    }
    if (file[26] != 0 || file[27] != 0 || file[28] > 1) {
        unreadable("unknown compression, filter or interlace method");
    }
    return header;
}

PngPicture png::decode(const std::vector<uint8_t>& file, PngRead mode, uint64_t maxPixels)
{
    const Header header = readHeader(file);
    // Multiplied in 64 bits: 65536 x 65536 would be 0 in 32.
    if (uint64_t(header.width) * header.height > maxPixels) {
        throw PngError(std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels is too large");
    }
    PngPicture picture;
    picture.width = int32_t(header.width);
    picture.height = int32_t(header.height);
    PixelWriter pixels(header, mode, picture);
    Chunks chunks(file);
    Chunk chunk{};
    for (;;) {
        if (!chunks.next(chunk)) {
            damaged("no image data");
        }
        if (Chunks::is(chunk, "IDAT")) {
            break;
        }
        if (Chunks::is(chunk, "PLTE")) {
            pixels.setPalette(chunk);
        } else if (Chunks::is(chunk, "tRNS")) {
            pixels.setTransparency(chunk);
        }
    }
    pixels.finishSetUp();
    ImageData data(chunks);
    // The loop's cursor is already past this first IDAT, so it has to be handed over or its data
    // would be lost.
    data.startAt(chunk);
    if (!header.interlaced) {
        readPass(data, pixels, header.width, header.height, 0, 0, 1, 1);
        return picture;
    }
    for (uint8_t pass = 0; pass < Passes; ++pass) {
        // Rounds up the columns from the pass's start: 10 columns with start 2 and step 4 give (10
        // + 3 - 2) / 4 = 2, columns 2 and 6. Each start is below its step, so nothing wraps.
        const uint32_t width = (header.width + PassStepX[pass] - 1 - PassX[pass]) / PassStepX[pass];
        const uint32_t height = (header.height + PassStepY[pass] - 1 - PassY[pass]) / PassStepY[pass];
        readPass(data, pixels, header.width > PassX[pass] ? width : 0, header.height > PassY[pass] ? height : 0,
                 PassX[pass], PassY[pass], PassStepX[pass], PassStepY[pass]);
    }
    return picture;
}

}  // namespace io
