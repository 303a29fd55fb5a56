// Lock files on Windows: an exclusive byte-range lock over the whole file, taken without
// waiting. Such locks belong to the open handle, so a second open of the same path is refused
// even inside one process, and the system drops them when the holder's process ends, so a
// crashed run never leaves the file locked. Other programs may still open the file itself.
#include "platform/file_lock.h"

#include "message_text.h"

namespace platform {

namespace {

HANDLE handle_of(std::intptr_t descriptor) { return reinterpret_cast<HANDLE>(descriptor); }

bool lock_whole_file(HANDLE file) {
    OVERLAPPED from_start{};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &from_start) !=
           0;
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& path, std::string* error) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error != nullptr) *error = win32::file_error("Could not open the lock file", path, GetLastError());
        return std::nullopt;
    }
    if (!lock_whole_file(file)) {
        DWORD code = GetLastError();
        CloseHandle(file);
        if (error != nullptr) {
            *error = win32::file_error(
                code == ERROR_LOCK_VIOLATION ? "Another program holds the lock file" : "Could not lock", path, code);
        }
        return std::nullopt;
    }
    return FileLock(reinterpret_cast<std::intptr_t>(file));
}

void FileLock::release() {
    if (descriptor_ == -1) return;
    // Closing the handle drops its lock.
    CloseHandle(handle_of(descriptor_));
    descriptor_ = -1;
}

}  // namespace platform
