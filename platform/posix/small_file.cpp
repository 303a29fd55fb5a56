// Small files on POSIX. The open is non-blocking, so a FIFO without a writer (or a device
// that waits for a carrier) cannot hold it, and the opened file is checked before anything is
// read from it: only a regular file, whose reads always end, is read at all.
#include "platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool read_up_to(int fd, std::size_t limit, std::string& content) {
    content.resize(limit);
    std::size_t done = 0;
    while (done < limit) {
        ssize_t got = read(fd, content.data() + done, limit - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    content.resize(done);
    return true;
}

}  // namespace

SmallFileRead read_small_file(const std::filesystem::path& path, std::size_t limit) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return {errno == ENOENT || errno == ENOTDIR ? SmallFileStatus::Missing : SmallFileStatus::Unreadable, {}};
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0) return {SmallFileStatus::Unreadable, {}};
    if (!S_ISREG(info.st_mode)) return {SmallFileStatus::NotRegularFile, {}};
    SmallFileRead result{SmallFileStatus::Read, {}};
    if (!read_up_to(file.get(), limit, result.content)) return {SmallFileStatus::ReadFailed, {}};
    return result;
}

}  // namespace platform
