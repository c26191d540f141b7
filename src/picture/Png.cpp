#include "picture/Png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/InputFile.h"
#include "platform/OutputFile.h"

namespace io {

namespace {

// libpng reports errors by longjmp. The functions that call it with a jump
// target set (readHeader, readRows, writeAll) create no C++ objects after
// setjmp, so the jump skips no destructor; buffers are made between them.

struct ErrorSink {
    char message[200] = "";
};

void onPngError(png_structp png, png_const_charp message)
{
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

std::FILE* openFile(const std::string& path)
{
    try {
        return platform::openInputStream(path, platform::PictureInput);
    } catch (const platform::InputFileError& e) {
        throw PngError(e.what());
    }
}

// libpng's words for a file that ends before the picture does.
std::string plainReadError(const char* message)
{
    return std::strcmp(message, "Read Error") == 0 ? "the file ends before the picture does" : message;
}

// Owns the file and libpng's structures of one read.
struct ReadSession {
    explicit ReadSession(const std::string& path) : file(openFile(path))
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, onPngError, onPngWarning);
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            close();
            throw PngError(path + ": out of memory");
        }
    }
    ~ReadSession() { close(); }
    void close()
    {
        png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
    }

    std::FILE* file;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ErrorSink sink;
};

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool indexed = false;
    int channels = 0;
    size_t rowBytes = 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
};

bool readHeader(ReadSession& s, PngRead mode, Header& h)
{
    if (setjmp(png_jmpbuf(s.png))) {
        return false;
    }
    png_init_io(s.png, s.file);
    png_read_info(s.png, s.info);
    const int colorType = png_get_color_type(s.png, s.info);
    h.indexed = mode == PngRead::KeepIndexed && colorType == PNG_COLOR_TYPE_PALETTE;
    if (h.indexed) {
        png_set_packing(s.png);  // 1, 2 and 4-bit indices to one byte each
        png_get_PLTE(s.png, s.info, &h.palette, &h.paletteSize);
    } else {
        png_set_expand(s.png);  // palette and low-bit grey to 8-bit channels, tRNS to alpha
        png_set_strip_16(s.png);
        png_set_gray_to_rgb(s.png);
        if (mode == PngRead::Rgb) {
            png_set_strip_alpha(s.png);
        } else {
            png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha
        }
    }
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    h.width = png_get_image_width(s.png, s.info);
    h.height = png_get_image_height(s.png, s.info);
    h.channels = png_get_channels(s.png, s.info);
    h.rowBytes = png_get_rowbytes(s.png, s.info);
    return true;
}

bool readRows(ReadSession& s, png_bytep* rows)
{
    if (setjmp(png_jmpbuf(s.png))) {
        return false;
    }
    png_read_image(s.png, rows);
    png_read_end(s.png, nullptr);
    return true;
}

// Larger pictures than this are refused before their pixels are allocated:
// far beyond any texture, sprite or plan, and within what a test machine holds.
constexpr uint64_t MaxPixels = uint64_t(1) << 26;

struct WriteJob {
    png_uint_32 width;
    png_uint_32 height;
    int colorType;
    png_bytep* rows;
    png_color palette[256];
    png_byte alpha[256];
    int alphaCount;
};

// Every byte goes through the checked output file, so a full disk is
// reported in its own words and the partial file removed.
void writeData(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<platform::OutputFile*>(png_get_io_ptr(png));
    if (!out->tryWrite(data, length)) {
        png_error(png, out->failure().c_str());
    }
}

void flushNothing(png_structp) {}

struct WriteSession {
    explicit WriteSession(const std::string& path) : out(path)
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onPngError, onPngWarning);
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            png_destroy_write_struct(png ? &png : nullptr, nullptr);
            throw PngError(path + ": out of memory");
        }
    }
    ~WriteSession() { png_destroy_write_struct(&png, &info); }
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;

    platform::OutputFile out;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ErrorSink sink;
};

bool writeAll(WriteSession& s, const WriteJob& job)
{
    if (setjmp(png_jmpbuf(s.png))) {
        return false;
    }
    png_set_write_fn(s.png, &s.out, writeData, flushNothing);
    png_set_IHDR(s.png, s.info, job.width, job.height, 8, job.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(s.png, s.info, job.palette, 256);
        if (job.alphaCount > 0) {
            png_set_tRNS(s.png, s.info, job.alpha, job.alphaCount, nullptr);
        }
    }
    png_write_info(s.png, s.info);
    png_write_image(s.png, job.rows);
    png_write_end(s.png, s.info);
    return true;
}

void writePicture(const std::string& path, int32_t width, int32_t height, int channels, const std::vector<uint8_t>& data,
                  WriteJob& job)
{
    if (width <= 0 || height <= 0) {
        throw PngError(path + ": cannot write a " + std::to_string(width) + " x " + std::to_string(height) +
                       " picture");
    }
    const size_t rowBytes = size_t(width) * size_t(channels);
    if (data.size() != rowBytes * size_t(height)) {
        throw PngError(path + ": " + std::to_string(data.size()) + " pixel bytes for a " + std::to_string(width) +
                       " x " + std::to_string(height) + " picture");
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r] = const_cast<png_bytep>(data.data() + r * rowBytes);  // libpng does not write through them
    }
    job.width = png_uint_32(width);
    job.height = png_uint_32(height);
    job.rows = rows.data();
    try {
        WriteSession session(path);
        if (!writeAll(session, job)) {
            // The output's own words when a write failed, else libpng's.
            throw PngError(session.out.failure().empty() ? path + ": " + session.sink.message : session.out.failure());
        }
        session.out.commit();
    } catch (const platform::OutputFileError& e) {
        throw PngError(e.what());
    }
}

}  // namespace

PngPicture readPng(const std::string& path, PngRead mode)
{
    ReadSession session(path);
    Header header;
    if (!readHeader(session, mode, header)) {
        throw PngError(path + ": not a readable PNG: " + plainReadError(session.sink.message));
    }
    const uint64_t pixelCount = uint64_t(header.width) * header.height;
    if (pixelCount > MaxPixels) {
        throw PngError(path + ": " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                       " pixels is too large");
    }
    PngPicture picture;
    picture.width = int32_t(header.width);
    picture.height = int32_t(header.height);
    picture.indexed = header.indexed;
    for (int i = 0; header.indexed && i < header.paletteSize; ++i) {
        picture.palette.insert(picture.palette.end(),
                               {header.palette[i].red, header.palette[i].green, header.palette[i].blue});
    }
    const size_t rowBytes = size_t(header.width) * size_t(header.channels);
    if (header.rowBytes != rowBytes) {
        throw PngError(path + ": unexpected row layout");  // a transform libpng did not do
    }
    picture.pixels.resize(rowBytes * header.height);
    std::vector<png_bytep> rows(header.height);
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r] = picture.pixels.data() + r * rowBytes;
    }
    if (!readRows(session, rows.data())) {
        throw PngError(path + ": damaged PNG: " + plainReadError(session.sink.message));
    }
    return picture;
}

PngSize readPngSize(const std::string& path)
{
    ReadSession session(path);
    Header header;
    if (!readHeader(session, PngRead::Rgb, header)) {
        throw PngError(path + ": not a readable PNG: " + plainReadError(session.sink.message));
    }
    // libpng refuses sizes beyond 2^31 - 1 in the header already.
    return {int32_t(header.width), int32_t(header.height)};
}

void writeIndexedPng(const std::string& path, int32_t width, int32_t height, const std::array<uint8_t, 768>& palette,
                     const std::vector<uint8_t>& indices, int32_t transparentKey)
{
    WriteJob job{};
    job.colorType = PNG_COLOR_TYPE_PALETTE;
    for (size_t i = 0; i < 256; ++i) {
        job.palette[i] = png_color{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
        job.alpha[i] = 255;
    }
    if (transparentKey >= 0 && transparentKey < 256) {
        job.alpha[transparentKey] = 0;
        job.alphaCount = transparentKey + 1;  // entries after the key stay opaque by default
    }
    writePicture(path, width, height, 1, indices, job);
}

void writeRgbaPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgba)
{
    WriteJob job{};
    job.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    writePicture(path, width, height, 4, rgba, job);
}

void writeRgbPng(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb)
{
    WriteJob job{};
    job.colorType = PNG_COLOR_TYPE_RGB;
    writePicture(path, width, height, 3, rgb, job);
}

}  // namespace io
