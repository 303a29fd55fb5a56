// Small files on Windows. Opening never waits: a named pipe without a free instance fails the
// open at once, and a device opens without waiting for a peer. What was opened is checked
// before anything is read from it: only a file on a disk that is not a folder, whose reads
// always end, is read at all (a pipe's or a console's read could wait for ever).
#include "platform/small_file.h"

#include <algorithm>

#include "windows_headers.h"

namespace platform {

namespace {

struct OwnedHandle {
    HANDLE handle;
    ~OwnedHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

}  // namespace

SmallFileRead read_small_file(const std::filesystem::path& path, std::size_t limit) {
    // Folders open too (backup semantics), to be told apart from files that cannot be opened.
    OwnedHandle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? SmallFileStatus::Missing : SmallFileStatus::Unreadable, {}};
    }
    const DWORD type = GetFileType(file.handle);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return {SmallFileStatus::Unreadable, {}};
    if (type != FILE_TYPE_DISK) return {SmallFileStatus::NotRegularFile, {}};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.handle, &information)) return {SmallFileStatus::Unreadable, {}};
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {SmallFileStatus::NotRegularFile, {}};

    SmallFileRead result{SmallFileStatus::Read, std::string(limit, '\0')};
    std::size_t done = 0;
    while (done < limit) {
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(limit - done, 1u << 30));
        if (!ReadFile(file.handle, result.content.data() + done, asked, &got, nullptr)) {
            return {SmallFileStatus::ReadFailed, {}};
        }
        if (got == 0) break;
        done += got;
    }
    result.content.resize(done);
    return result;
}

}  // namespace platform
