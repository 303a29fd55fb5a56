// Native libraries on POSIX through the dynamic loader. A library is loaded with every symbol
// bound at once (a missing one fails the load, not a later call) and its own symbols kept to
// itself, so that two mods exporting one name do not see each other's.
#include "platform/native_library.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

const char* native_library_suffix() { return ".so"; }

std::optional<NativeLibrary> NativeLibrary::open(const std::filesystem::path& path, std::string* error) {
    // A name without a folder would send the loader searching the system's places; this one is
    // always the file at the path.
    std::filesystem::path file = path.has_parent_path() ? path : std::filesystem::path(".") / path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error != nullptr) {
            const char* reason = dlerror();
            *error = reason != nullptr ? reason : "the library could not be loaded";
        }
        return std::nullopt;
    }
    return NativeLibrary(handle);
}

NativeLibrary::NativeLibrary(NativeLibrary&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

NativeLibrary& NativeLibrary::operator=(NativeLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

NativeLibrary::~NativeLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

void* NativeLibrary::find(const std::string& name) const {
    if (handle_ == nullptr) return nullptr;
    return dlsym(handle_, name.c_str());
}

}  // namespace platform
