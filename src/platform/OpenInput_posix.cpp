/*
 * Opens the name first and then asks the descriptor what it is, so the answer describes the very
 * file that will be read. A regular file ends with stream, size and identity set; on the other
 * paths the descriptor is closed and problem or special says why. The lookup by name builds its
 * tuple with the same helper, so the two can be compared.
 */
#include "platform/OpenInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileIdentity identityOf(const struct stat& info)
{
    return {uint64_t(info.st_dev), uint64_t(info.st_ino), int64_t(info.st_ctim.tv_sec), int64_t(info.st_ctim.tv_nsec)};
}

const char* specialKind(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

}  // namespace

OpenInput::OpenInput(const std::string& utf8)
{
    // Without O_NONBLOCK opening a named pipe waits for a writer.
    const int fd = ::open(utf8.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = std::string("cannot open: ") + std::strerror(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        special = specialKind(info.st_mode);
    } else {
        size = int64_t(info.st_size);
        identity = identityOf(info);
        stream = ::fdopen(fd, "rb");
        // The stream owns the descriptor now; falling through would close it underneath.
        if (stream) return;
        problem = std::string("cannot open: ") + std::strerror(errno);
    }
    ::close(fd);
}

bool identityOf(const std::string& utf8, FileIdentity& identity)
{
    struct stat info {};
    // Follows symbolic links as open does, so a link and its target share one identity.
    if (::stat(utf8.c_str(), &info) != 0) return false;
    identity = identityOf(info);
    return true;
}

}  // namespace platform
