// The configuration file is read through its own descriptor: opened non-blocking, so that a
// FIFO without a writer cannot stop the program at start-up, close-on-exec, so that no child
// process inherits it, and checked to be a regular file on the open descriptor itself, so
// that nothing can swap the file between the check and the read.
#include "port/input/config_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velkor::input {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to `wanted` bytes; false on a read error other than an interruption.
bool read_up_to(int fd, std::size_t wanted, std::string& bytes) {
    bytes.resize(wanted);
    std::size_t done = 0;
    while (done < wanted) {
        ssize_t got = ::read(fd, bytes.data() + done, wanted - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

}  // namespace

ConfigFileRead read_config_file(const std::filesystem::path& path, std::size_t limit) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) return {ConfigFileStatus::cannot_open, {}};
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return {ConfigFileStatus::cannot_open, {}};
    if (!S_ISREG(info.st_mode)) return {ConfigFileStatus::not_regular_file, {}};
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return {ConfigFileStatus::too_large, {}};
    ConfigFileRead result{ConfigFileStatus::read, {}};
    // One byte past the limit shows a file that grew after its size was taken.
    if (!read_up_to(file.get(), limit + 1, result.bytes)) return {ConfigFileStatus::read_failed, {}};
    if (result.bytes.size() > limit) return {ConfigFileStatus::too_large, {}};
    return result;
}

}  // namespace velkor::input
