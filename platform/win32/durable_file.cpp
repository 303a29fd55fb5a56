// Durable files on Windows: data goes out with WriteFile() and FlushFileBuffers(), names change
// with MoveFileExW(), which replaces the target in one step on one volume, and the write-through
// flag makes the move itself reach the disk before the call returns, so the folder needs no
// flush of its own as it does on POSIX.
#include "platform/durable_file.h"

#include <limits>

#include "message_text.h"

namespace platform {

namespace {

void report(std::string* error, const std::string& what, const std::filesystem::path& path, DWORD code) {
    if (error != nullptr) *error = win32::file_error(what, path, code);
}

bool write_all(HANDLE file, std::span<const std::uint8_t> bytes, DWORD* code) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, std::numeric_limits<DWORD>::max() / 2 + 1));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) {
            *code = GetLastError();
            return false;
        }
        done += written;
    }
    return true;
}

bool write_with_disposition(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, DWORD disposition,
                            std::string* error, NewFileStep* failed_step = nullptr) {
    auto failed = [failed_step](NewFileStep step) {
        if (failed_step != nullptr) *failed_step = step;
    };
    failed(NewFileStep::none);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        failed(code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? NewFileStep::name_taken
                                                                         : NewFileStep::create);
        report(error, "Could not create", path, code);
        return false;
    }
    DWORD code = 0;
    bool ok = write_all(file, bytes, &code);
    if (!ok) failed(NewFileStep::write);
    if (ok && !FlushFileBuffers(file)) {
        code = GetLastError();
        ok = false;
        failed(NewFileStep::flush);
    }
    if (!CloseHandle(file) && ok) {
        code = GetLastError();
        ok = false;
        failed(NewFileStep::flush);
    }
    if (!ok) {
        report(error, "Could not write", path, code);
        DeleteFileW(path.c_str());
    }
    return ok;
}

}  // namespace

bool write_new_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            std::string* error) {
    return write_with_disposition(path, bytes, CREATE_NEW, error);
}

bool write_new_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error,
                            NewFileStep* failed_step) {
    return write_with_disposition(path, bytes, CREATE_NEW, error, failed_step);
}

bool write_file_durably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    return write_with_disposition(path, bytes, CREATE_ALWAYS, error);
}

bool replace_file_durably(const std::filesystem::path& source, const std::filesystem::path& target,
                          std::string* error) {
    return replace_file_durably(source, target, error, nullptr);
}

bool replace_file_durably(const std::filesystem::path& source, const std::filesystem::path& target, std::string* error,
                          MoveStep* failed_step) {
    // The write-through move has no separate flush that could fail after it.
    if (failed_step != nullptr) *failed_step = MoveStep::none;
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (failed_step != nullptr) *failed_step = MoveStep::move;
        report(error, "Could not move a file over", target, GetLastError());
        return false;
    }
    return true;
}

bool move_without_replacing(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::string* error) {
    return move_without_replacing(source, target, error, nullptr);
}

bool move_without_replacing(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::string* error, MoveStep* failed_step) {
    if (failed_step != nullptr) *failed_step = MoveStep::none;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when anything, file or folder, has the
    // target's name.
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        if (failed_step != nullptr) *failed_step = MoveStep::move;
        report(error, "Could not move into place", target, GetLastError());
        return false;
    }
    return true;
}

bool flush_folder(const std::filesystem::path& folder) {
    // Folders cannot be flushed on every Windows file system (FlushFileBuffers refuses a folder
    // handle without write access, which only an administrator gets), and the moves above write
    // through already: what is left to answer is whether the folder is there.
    HANDLE handle =
        CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    bool is_folder = GetFileInformationByHandle(handle, &information) &&
                     (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(handle);
    return is_folder;
}

}  // namespace platform
