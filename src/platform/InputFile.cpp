#include "platform/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A file as the system knows it. The change time is part of it: once a file
// read is removed its inode may be given to a new file, which is not the one read.
using Identity = std::tuple<dev_t, ino_t, time_t, long>;

Identity identityOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

std::mutex readMutex;
std::set<Identity>& filesRead()
{
    static std::set<Identity> files;
    return files;
}

void remember(const struct stat& info)
{
    const std::lock_guard<std::mutex> lock(readMutex);
    filesRead().insert(identityOf(info));
}

// What a file that is not a regular one is, for "is a ..., not a legend".
const char* specialKind(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// The open file descriptor of a regular file within the kind's bound, or -1
// with the problem.
class OpenInput {
public:
    OpenInput(const std::string& path, const InputKind& kind)
    {
        // Without O_NONBLOCK opening a named pipe waits for a writer.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            problem = std::string("cannot open: ") + std::strerror(errno);
            return;
        }
        if (::fstat(fd, &info) != 0) {
            problem = std::strerror(errno);
        } else if (!S_ISREG(info.st_mode)) {
            problem = std::string("is ") + specialKind(info.st_mode) + ", not a " + kind.name;
        } else if (int64_t(info.st_size) > kind.maxBytes) {
            problem = "is " + std::to_string(int64_t(info.st_size)) + " bytes; a " + kind.name + " is at most " +
                      std::to_string(kind.maxBytes) + " bytes";
        } else {
            remember(info);
        }
    }
    ~OpenInput()
    {
        if (fd >= 0) ::close(fd);
    }
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;

    int fd = -1;
    struct stat info {};
    std::string problem;
};

bool identityOf(const std::string& path, Identity& identity)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    identity = identityOf(info);
    return true;
}

}  // namespace

std::string readInputFile(const std::string& path, const InputKind& kind)
{
    const OpenInput file(path, kind);
    if (!file.problem.empty()) {
        throw InputFileError(path + ": " + file.problem);
    }
    std::string text;
    text.resize(size_t(file.info.st_size));
    size_t have = 0;
    // One byte more than the bound is asked for, so that growth past it shows.
    char more[4096];
    for (;;) {
        const bool inSize = have < text.size();
        const ssize_t got = inSize ? ::read(file.fd, &text[have], text.size() - have) : ::read(file.fd, more, sizeof more);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw InputFileError(path + ": cannot read: " + std::strerror(errno));
        }
        if (got == 0) break;
        if (!inSize) {
            if (int64_t(text.size()) + got > kind.maxBytes) {
                throw InputFileError(path + ": grew past " + std::to_string(kind.maxBytes) + " bytes while read; a " +
                                     kind.name + " is at most that");
            }
            text.append(more, size_t(got));
            have = text.size();
        } else {
            have += size_t(got);
        }
    }
    text.resize(have);
    return text;
}

std::FILE* openInputStream(const std::string& path, const InputKind& kind)
{
    OpenInput file(path, kind);
    if (!file.problem.empty()) {
        throw InputFileError(path + ": " + file.problem);
    }
    std::FILE* stream = ::fdopen(file.fd, "rb");
    if (!stream) {
        throw InputFileError(path + ": cannot open: " + std::strerror(errno));
    }
    file.fd = -1;  // the stream owns it now
    return stream;
}

void noteFileRead(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        remember(info);
    }
}

bool isFileRead(const std::string& path)
{
    Identity identity;
    if (!identityOf(path, identity)) return false;
    const std::lock_guard<std::mutex> lock(readMutex);
    return filesRead().count(identity) != 0;
}

}  // namespace platform
