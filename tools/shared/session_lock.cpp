// The session lock. The mutex keeps out every other session of the same user whatever folder
// it uses; the lock file keeps out anything that reaches the same player-data folder another
// way. Both are kernel locks on open files, so a session that dies releases them at once. The
// mutex is taken first and given back last.
#include "tools/shared/session_lock.h"

#include <stdexcept>

namespace velkor::tools {

SessionLock acquire_session_lock(const std::filesystem::path& data_folder, const SessionLockSentences& sentences) {
    SessionLock lock;
    lock.mutex = platform::NamedMutex::try_acquire(kSessionMutexName);
    if (!lock.mutex) throw std::runtime_error(sentences.mutex_busy);
    lock.lock_file = platform::FileLock::acquire(data_folder / "session.lock", nullptr);
    if (!lock.lock_file) throw std::runtime_error(sentences.lock_file_busy);
    return lock;
}

void release_session_lock(SessionLock& lock) {
    lock.lock_file.reset();
    lock.mutex.reset();
}

}  // namespace velkor::tools
