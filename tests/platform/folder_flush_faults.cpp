// The test program's fsync(). It asks the kernel directly, so it needs nothing of the C
// library's own, and tells folders from files by the descriptor's own status.
#include "tests/platform/folder_flush_faults.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace test_support {

namespace {

std::atomic<int> g_failing{0};
std::atomic<int> g_logging{0};

std::mutex& log_mutex() {
    static std::mutex mutex;
    return mutex;
}

// (device, inode) of each folder flushed while a log lives.
std::vector<std::pair<dev_t, ino_t>>& flushed_folders() {
    static std::vector<std::pair<dev_t, ino_t>> folders;
    return folders;
}

}  // namespace

FailingFolderFlushes::FailingFolderFlushes() { ++g_failing; }
FailingFolderFlushes::~FailingFolderFlushes() { --g_failing; }

FolderFlushLog::FolderFlushLog() {
    std::lock_guard lock(log_mutex());
    flushed_folders().clear();
    ++g_logging;
}

FolderFlushLog::~FolderFlushLog() { --g_logging; }

bool FolderFlushLog::flushed(const std::filesystem::path& folder) const {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return false;
    std::lock_guard lock(log_mutex());
    for (const auto& [device, inode] : flushed_folders()) {
        if (device == status.st_dev && inode == status.st_ino) return true;
    }
    return false;
}

}  // namespace test_support

extern "C" int fsync(int fd) {
    using namespace test_support;
    struct stat status {};
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    if (folder && g_failing.load() > 0) {
        errno = EIO;
        return -1;
    }
    const int result = static_cast<int>(::syscall(SYS_fsync, fd));
    if (folder && result == 0 && g_logging.load() > 0) {
        std::lock_guard lock(log_mutex());
        flushed_folders().emplace_back(status.st_dev, status.st_ino);
    }
    return result;
}
