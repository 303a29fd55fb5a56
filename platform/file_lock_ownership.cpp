// What a lock file's holder does the same way on every system: the lock moves with the object,
// and whoever holds it last lets it go (release() is each system's own).
#include <utility>

#include "platform/file_lock.h"

namespace platform {

FileLock::FileLock(FileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

}  // namespace platform
