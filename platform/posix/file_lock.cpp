// Lock files on POSIX: an advisory flock() taken without waiting. flock locks belong to the
// open file, so a second open of the same path is refused even inside one process, and the
// kernel drops the lock when the holder dies, so a crashed run never leaves the file locked.
// The lock does not depend on the open's access mode, so a lock file that cannot be opened for
// writing is opened for reading.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

void report(std::string* error, const std::string& what, const std::filesystem::path& path, int code) {
    if (error != nullptr) *error = what + " \"" + path.string() + "\": " + std::strerror(code) + ".";
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& path, std::string* error) {
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0 && (errno == EROFS || errno == EACCES)) {
        // flock needs no write access: a lock file on a read-only mount, or one this process
        // may not write, locks as well opened for reading.
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (descriptor < 0) {
        report(error, "Could not open the lock file", path, errno);
        return std::nullopt;
    }
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int code = errno;
        ::close(descriptor);
        report(error, code == EWOULDBLOCK ? "Another program holds the lock file" : "Could not lock", path, code);
        return std::nullopt;
    }
    return FileLock(descriptor);
}

void FileLock::release() {
    if (descriptor_ < 0) return;
    // Closing the last descriptor of the open file drops the lock.
    ::close(static_cast<int>(descriptor_));
    descriptor_ = -1;
}

}  // namespace platform
