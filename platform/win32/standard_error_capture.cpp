// Standard error held back on Windows: the C runtime's descriptor 2 and the process's standard
// error handle are both pointed at a temporary file and back, so that the C library's stream,
// writes to the descriptor and libraries that write to the handle all land in the file. The
// file is deleted by the system when its last handle closes, and, unlike a pipe, never blocks
// a writer however much is written before it is read. It is binary: what was written comes
// back byte for byte (descriptor 2 takes the file's mode while it points there).
#include "platform/standard_error_capture.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "windows_headers.h"

namespace platform {

namespace {

// A temporary file that goes when it is closed, as a binary descriptor; -1 on failure.
int temporary_file() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return -1;
    wchar_t name[MAX_PATH + 1];
    if (GetTempFileNameW(folder, L"vse", 0, name) == 0) return -1;
    HANDLE file =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_RDWR);
    if (descriptor < 0) CloseHandle(file);
    return descriptor;
}

void point_handle_at_descriptor_2() { SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2))); }

}  // namespace

StandardErrorCapture::StandardErrorCapture() {
    held_ = temporary_file();
    if (held_ < 0) return;
    std::fflush(stderr);
    saved_ = _dup(2);
    if (saved_ < 0 || _dup2(held_, 2) != 0) {
        if (saved_ >= 0) _close(saved_);
        _close(held_);
        saved_ = held_ = -1;
        return;
    }
    point_handle_at_descriptor_2();
}

StandardErrorCapture::~StandardErrorCapture() {
    restore();
    if (held_ >= 0) _close(held_);
}

void StandardErrorCapture::restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    _dup2(saved_, 2);
    _close(saved_);
    saved_ = -1;
    point_handle_at_descriptor_2();
}

std::string StandardErrorCapture::finish() {
    restore();
    std::string text;
    if (held_ < 0) return text;
    if (_lseeki64(held_, 0, SEEK_SET) == 0) {
        char buffer[4096];
        int count = 0;
        while ((count = _read(held_, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<std::size_t>(count));
    }
    _close(held_);
    held_ = -1;
    return text;
}

}  // namespace platform
