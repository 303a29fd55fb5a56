// Write permission on Windows: the file's read-only mark, which the player sets in the file's
// properties and which binds every user, then the system's own answer to an open for writing
// (access control lists included). The open changes nothing in the file and is closed at once.
#include "platform/file_write_permission.h"

#include "windows_headers.h"

namespace platform {

bool file_write_permitted(const std::filesystem::path& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Another program having the file open without sharing it is no refusal of permission.
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(file);
    return true;
}

bool folder_write_permitted(const std::filesystem::path& folder) {
    // A folder opens only with the backup flag; adding a file is the right a replacement needs.
    HANDLE handle = CreateFileW(folder.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(handle);
    return true;
}

}  // namespace platform
