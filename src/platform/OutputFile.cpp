/*
 * Writes a file that, if it is a regular one, is removed again unless commit succeeds. The
 * constructor checks the path and opens it, tryWrite and write add bytes, and commit flushes and
 * closes. The first error stays in problem, which blocks later writes and makes commit throw. A
 * null file marks the object as finished, so the destructor's discard does nothing after a
 * successful commit.
 */
#include "platform/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "platform/FileNames.h"
#include "platform/InputFile.h"

namespace platform {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why)
{
    throw OutputFileError("cannot write " + path + ": " + why);
}

}  // namespace

void checkOutputPath(const std::string& path)
{
    if (path.empty()) {
        refuse("\"\"", "no file name");
    }
    std::error_code unknown;
    // With an error code passed, status does not throw; a path it cannot examine counts as not
    // existing and goes on to the folder checks.
    const std::filesystem::file_status status = std::filesystem::status(pathOf(path), unknown);
    if (std::filesystem::exists(status)) {
        if (std::filesystem::is_directory(status)) {
            refuse(path, "it is a folder");
        }
        if (isFileRead(path)) {
            refuse(path, "it is a file this command reads; name another file to write");
        }
        if (!mayWrite(path, false)) {
            refuse(path, std::strerror(errno));
        }
        return;
    }
    const std::filesystem::path folder = pathOf(path).parent_path();
    // A bare name such as out.png has no parent part, so there is no folder to make.
    if (folder.empty()) {
        return;
    }
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) {
        refuse(path, "cannot make the folder " + utf8Of(folder) + ": " + failed.message());
    }
    if (!mayWrite(utf8Of(folder), true)) {
        refuse(path, "the folder " + utf8Of(folder) + ": " + std::strerror(errno));
    }
}

OutputFile::OutputFile(std::string path) : name(std::move(path))
{
    // Must come before the open: mode wb empties an existing file, which could be an input.
    checkOutputPath(name);
    file = openFile(name, "wb");
    if (!file) {
        refuse(name, std::strerror(errno));
    }
    struct stat info {};
    removable = ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::fail(int error) { problem = "cannot write " + name + ": " + std::strerror(error); }

void OutputFile::discard()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
        if (removable) {
            removeFile(name);
        }
    }
}

bool OutputFile::tryWrite(const void* data, size_t count)
{
    if (!problem.empty() || !file) {
        return false;
    }
    // Cleared so that an old errno is not reported; EIO stands in when fwrite sets none.
    errno = 0;
    if (std::fwrite(data, 1, count, file) != count) {
        fail(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

void OutputFile::write(const void* data, size_t count)
{
    if (!tryWrite(data, count)) {
        const std::string why = problem;
        discard();
        throw OutputFileError(why);
    }
}

void OutputFile::commit()
{
    if (problem.empty() && file) {
        errno = 0;
        const bool flushed = std::fflush(file) == 0;
        if (!flushed) {
            fail(errno != 0 ? errno : EIO);
        }
        // file is null before fclose runs, so the destructor cannot close the stream twice, even
        // if closing fails.
        std::FILE* closing = std::exchange(file, nullptr);
        errno = 0;
        if (std::fclose(closing) != 0 && problem.empty()) {
            fail(errno != 0 ? errno : EIO);
        }
        if (problem.empty()) {
            return;
        }
        // discard skips a null file, so the removal happens here.
        if (removable) {
            removeFile(name);
        }
    }
    const std::string why = problem.empty() ? "cannot write " + name + ": already closed" : problem;
    discard();
    throw OutputFileError(why);
}

void writeOutputFile(const std::string& path, const void* data, size_t count)
{
    OutputFile out(path);
    out.write(data, count);
    out.commit();
}

}  // namespace platform
