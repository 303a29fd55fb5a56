#pragma once
// An exclusive lock on a lock file, held for as long as the object lives. A second holder,
// in this process or another one, is refused at once instead of being made to wait, so two
// runs cannot use the same player file together. The lock file itself stays on the disk.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class FileLock {
public:
    // Opens `path` for reading and writing (creating it when missing) and takes its lock
    // without waiting; an existing lock file that cannot be written (on a read-only mount, or
    // not the process's to write) is opened for reading, which locks the same. Empty when the
    // file cannot be opened or someone else holds the lock; `error` (when given) then gets one
    // sentence.
    static std::optional<FileLock> acquire(const std::filesystem::path& path, std::string* error);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(std::intptr_t descriptor) : descriptor_(descriptor) {}
    void release();

    // The open file: a descriptor on POSIX, a handle on Windows; -1 when none.
    std::intptr_t descriptor_ = -1;
};

}  // namespace platform
