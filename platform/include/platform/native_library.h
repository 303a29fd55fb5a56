#pragma once
// Libraries of native code that the program loads while it runs (mods that bring code built
// for this machine), and the addresses of what they export.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The file-name suffix of a native library on this system (".so" here, ".dll" on Windows).
const char* native_library_suffix();

class NativeLibrary {
public:
    // Loads the library at `path` with everything it needs resolved now; the library's own
    // folder and the system's default places serve its dependencies. Nothing, with one sentence
    // in `error`, when it cannot be loaded.
    static std::optional<NativeLibrary> open(const std::filesystem::path& path, std::string* error);

    NativeLibrary(NativeLibrary&& other) noexcept;
    NativeLibrary& operator=(NativeLibrary&& other) noexcept;
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;
    // Unloads the library: nothing it exported may be used afterwards.
    ~NativeLibrary();

    // The address of the export `name`; null when the library has none of that name.
    void* find(const std::string& name) const;

private:
    explicit NativeLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

}  // namespace platform
