// Native libraries on Windows through the loader. The library's own folder is searched for
// the DLLs it depends on (LOAD_WITH_ALTERED_SEARCH_PATH, given a full path), as mods bring
// their dependencies beside them; the loader's error dialogs are kept off, so a missing
// dependency fails the load with a message instead of stopping the player with a box.
#include "platform/native_library.h"

#include <utility>

#include "message_text.h"

namespace platform {

const char* native_library_suffix() { return ".dll"; }

std::optional<NativeLibrary> NativeLibrary::open(const std::filesystem::path& path, std::string* error) {
    // A bare name would send the loader searching the system's places; this one is always the
    // file at the path.
    std::filesystem::path file = std::filesystem::absolute(path);
    UINT previous_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    DWORD code = GetLastError();
    SetErrorMode(previous_mode);
    if (module == nullptr) {
        if (error != nullptr) *error = win32::file_error("Could not load the library", file, code);
        return std::nullopt;
    }
    return NativeLibrary(reinterpret_cast<void*>(module));
}

NativeLibrary::NativeLibrary(NativeLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

NativeLibrary& NativeLibrary::operator=(NativeLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

NativeLibrary::~NativeLibrary() {
    if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* NativeLibrary::find(const std::string& name) const {
    if (handle_ == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

}  // namespace platform
