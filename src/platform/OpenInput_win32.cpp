/*
 * Opens a name as a handle, classifies it, and wraps a regular file's handle in a descriptor and
 * then a stream, each layer taking over the closing of the one below. A failure closes the
 * outermost layer reached and leaves stream null, with problem or special set. The constructor and
 * the lookup by name share openHandle and the identity conversion, so their tuples can be
 * compared.
 */
#include "platform/OpenInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/FileNames.h"

namespace platform {

namespace {

// The C library's words for the usual reasons, as the Linux build gives them.
std::string reason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return std::strerror(EACCES);
    default:
        return "system error " + std::to_string(error);
    }
}

// Folders open too (backup semantics), so that they are named as folders.
HANDLE openHandle(const std::string& utf8)
{
    // Full sharing lets the open succeed while another program has the file open for writing, and
    // lets the file be renamed or deleted meanwhile.
    return CreateFileW(pathOf(utf8).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    const uint64_t index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    // One 64-bit count of 100 ns steps holds the whole time, so the fourth field stays 0.
    const int64_t written = int64_t(uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime);
    return {info.dwVolumeSerialNumber, index, written, 0};
}

const char* specialKind(HANDLE handle, const BY_HANDLE_FILE_INFORMATION* info)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        // Null also covers a disk file that could not be described; the constructor then reports
        // that as a problem.
        return info && (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "a folder" : nullptr;
    case FILE_TYPE_PIPE:
        return "a named pipe (FIFO)";
    case FILE_TYPE_CHAR:
        return "a device";
    default:
        return "a special file";
    }
}

}  // namespace

OpenInput::OpenInput(const std::string& utf8)
{
    const HANDLE handle = openHandle(utf8);
    if (handle == INVALID_HANDLE_VALUE) {
        problem = "cannot open: " + reason(GetLastError());
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool described = GetFileInformationByHandle(handle, &info) != 0;
    // Settled before the failure check below: a pipe or device may have no file information, yet
    // is still named by its kind.
    special = specialKind(handle, described ? &info : nullptr);
    if (special) {
        CloseHandle(handle);
        return;
    }
    if (!described) {
        problem = reason(GetLastError());
        CloseHandle(handle);
        return;
    }
    size = int64_t(uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    identity = identityOf(info);
    // The descriptor owns the handle from here, and the stream the descriptor.
    const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
    }
    stream = fd < 0 ? nullptr : _fdopen(fd, "rb");
    if (!stream) {
        problem = std::string("cannot open: ") + std::strerror(errno);
        // This closes the handle too, so CloseHandle is called only when no descriptor was made.
        if (fd >= 0) _close(fd);
    }
}

bool identityOf(const std::string& utf8, FileIdentity& identity)
{
    const HANDLE handle = openHandle(utf8);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool described = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (described) identity = identityOf(info);
    return described;
}

}  // namespace platform
