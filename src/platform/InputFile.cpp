/*
 * Opens input files under a kind's size bound and records the identity of each one accepted, so
 * that isFileRead can later tell whether a name leads to a file already read. Both ways of opening
 * go through openChecked, which throws InputFileError on refusal. The set of identities is shared
 * by the whole process, and readMutex guards each access to it.
 */
#include "platform/InputFile.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/OpenInput.h"

namespace platform {

namespace {

std::mutex readMutex;
std::set<FileIdentity>& filesRead()
{
    static std::set<FileIdentity> files;
    return files;
}

void remember(const FileIdentity& identity)
{
    const std::lock_guard<std::mutex> lock(readMutex);
    filesRead().insert(identity);
}

// The stream of a regular file within the kind's bound, remembered as read,
// its size in `size`; otherwise the refusal that names the file's kind.
std::FILE* openChecked(const std::string& path, const InputKind& kind, int64_t& size)
{
    OpenInput file(path);
    if (!file.problem.empty()) {
        throw InputFileError(path + ": " + file.problem);
    }
    if (file.special) {
        throw InputFileError(path + ": is " + file.special + ", not a " + kind.name);
    }
    if (file.size > kind.maxBytes) {
        throw InputFileError(path + ": is " + std::to_string(file.size) + " bytes; a " + kind.name + " is at most " +
                             std::to_string(kind.maxBytes) + " bytes");
    }
    // Reached only once the checks have passed, so a refused file is not recorded.
    remember(file.identity);
    size = file.size;
    // From here the caller owns the stream and must close it.
    return file.release();
}

// Closes the stream however reading it ends.
struct StreamCloser {
    ~StreamCloser() { std::fclose(stream); }
    std::FILE* stream;
};

}  // namespace

std::string readInputFile(const std::string& path, const InputKind& kind)
{
    int64_t size = 0;
    const StreamCloser file{openChecked(path, kind, size)};
    std::string text;
    text.resize(size_t(size));
    size_t have = 0;
    // Reading goes on past the size it had, so that growth past the bound shows.
    char more[4096];
    for (;;) {
        // False from the start for a file of recorded size 0, whose reads then all go through the
        // spare buffer.
        const bool inSize = have < text.size();
        const size_t got = inSize ? std::fread(&text[have], 1, text.size() - have, file.stream)
                                  : std::fread(more, 1, sizeof more, file.stream);
        if (got == 0) {
            if (std::ferror(file.stream)) {
                throw InputFileError(path + ": cannot read: " + std::strerror(errno));
            }
            break;
        }
        if (!inSize) {
            // Tested before appending, so the text never passes the bound: with a size of 10 and a
            // bound of 12, 5 further bytes make 15 and throw.
            if (int64_t(text.size() + got) > kind.maxBytes) {
                throw InputFileError(path + ": grew past " + std::to_string(kind.maxBytes) + " bytes while read; a " +
                                     kind.name + " is at most that");
            }
            text.append(more, got);
            have = text.size();
        } else {
            have += got;
        }
    }
    // A file that shrank gives fewer bytes than recorded; the unread zero bytes are cut off.
    text.resize(have);
    return text;
}

std::FILE* openInputStream(const std::string& path, const InputKind& kind)
{
    int64_t size = 0;
    return openChecked(path, kind, size);
}

void noteFileRead(const std::string& path)
{
    FileIdentity identity;
    if (identityOf(path, identity)) {
        remember(identity);
    }
}

bool isFileRead(const std::string& path)
{
    FileIdentity identity;
    // A name that yields no identity counts as not read.
    if (!identityOf(path, identity)) return false;
    const std::lock_guard<std::mutex> lock(readMutex);
    return filesRead().count(identity) != 0;
}

}  // namespace platform
