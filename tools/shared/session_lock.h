#pragma once
// The session lock that keeps two sessions (a game with its launcher, an update agent) off one
// player-data folder: a mutex for the user's whole session, then `session.lock` in the folder.
#include <filesystem>
#include <optional>

#include "platform/file_lock.h"
#include "platform/named_mutex.h"

namespace velkor::tools {

inline constexpr const char* kSessionMutexName = "VelkorZenvar-Native-Session";

struct SessionLock {
    std::optional<platform::NamedMutex> mutex;
    std::optional<platform::FileLock> lock_file;
};

// What each program says when one of the two parts is held elsewhere.
struct SessionLockSentences {
    const char* mutex_busy;
    const char* lock_file_busy;
};

inline constexpr SessionLockSentences kLauncherLockSentences{
    "Another Velkor session is running. Close it first.", "Your save folder is in use. Close the other session first."};

// Takes the mutex, then `session.lock` in `data_folder` (created when missing, never deleted).
// Throws the matching sentence; a failure leaves nothing held.
SessionLock acquire_session_lock(const std::filesystem::path& data_folder,
                                 const SessionLockSentences& sentences = kLauncherLockSentences);

// Gives up the lock file, then the mutex.
void release_session_lock(SessionLock& lock);

}  // namespace velkor::tools
