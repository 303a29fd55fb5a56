// Session-wide mutexes as locks on files in the user's runtime folder ($XDG_RUNTIME_DIR, which
// belongs to the user and lives as long as the log-in). The file lock is the kernel's, so a
// holder that dies releases it. Without a runtime folder the user's data folder serves.
#include "platform/named_mutex.h"

#include <cstdlib>
#include <filesystem>

#include "../mutex_name.h"
#include "platform/data_folder.h"
#include "platform/file_lock.h"

namespace platform {

namespace {

std::filesystem::path mutex_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && std::filesystem::path(runtime).is_absolute()) return runtime;
    return user_data_folder();
}

}  // namespace

std::optional<NamedMutex> NamedMutex::try_acquire(std::string_view name) {
    std::filesystem::path folder = mutex_folder();
    if (folder.empty() || !is_plain_mutex_name(name)) return std::nullopt;
    std::optional<FileLock> lock = FileLock::acquire(folder / (std::string(name) + ".lock"), nullptr);
    if (!lock) return std::nullopt;
    return NamedMutex(std::make_shared<FileLock>(std::move(*lock)));
}

}  // namespace platform
