#pragma once
// A small file system of the test's own, to show what a save does when the disk is full or
// mounted read-only: a tmpfs of a few pages mounted on a folder the test names, in a mount
// namespace of the test process alone (so no other process ever sees it, and it goes with the
// process). Needs the right to mount (the tests run as root); without it, or in a process that
// already runs threads of its own, available() is false and the test skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class SmallFileSystem {
public:
    // Mounts a tmpfs of `bytes` (rounded up to whole pages) on the existing folder `folder`.
    SmallFileSystem(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)) {
        if (!own_mount_namespace()) return;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool available() const { return mounted_; }

    // Takes every free byte with a filler file, so that the next write of any data fails with
    // "no space left"; true when the file system is then full.
    bool fill() {
        const std::filesystem::path filler = folder_ / ".filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> block(4096, 'f');
        ssize_t written = 0;
        do {
            written = ::write(fd, block.data(), block.size());
        } while (written > 0);
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }

    // Gives back what fill() took.
    void make_room() {
        std::error_code ignored;
        std::filesystem::remove(folder_ / ".filler", ignored);
    }

    // From now on nothing on it can be created, written or renamed.
    bool make_read_only() { return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    // A namespace of its own once per process, with nothing shared back to the system's.
    static bool own_mount_namespace() {
        static const bool own =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return own;
    }

    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace test_support
