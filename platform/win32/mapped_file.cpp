// Read-only mappings on Windows: the file, a mapping object over it and one view of the whole
// mapping. The view keeps the file and the mapping object alive by itself, so both handles are
// closed as soon as it is made and only the view is kept. The file is opened for others to
// read, write and delete meanwhile, as a POSIX open would let them; a file removed while it is
// mapped stays readable through the view. The system refuses to map an empty file, which fails
// at the mapping step with its own error.
#include "platform/mapped_file.h"

#include "windows_headers.h"

namespace platform {

namespace {

struct OwnedHandle {
    HANDLE handle = nullptr;
    ~OwnedHandle() {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

}  // namespace

ReadOnlyMapping::~ReadOnlyMapping() { close(); }

MappingResult ReadOnlyMapping::open(const std::filesystem::path& path) {
    close();
    OwnedHandle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return {MappingStep::Open, GetLastError()};
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(file.handle, &length)) return {MappingStep::Size, GetLastError()};
    OwnedHandle mapping{CreateFileMappingW(file.handle, nullptr, PAGE_READONLY, 0, 0, nullptr)};
    if (mapping.handle == nullptr) return {MappingStep::Map, GetLastError()};
    const void* view = MapViewOfFile(mapping.handle, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) return {MappingStep::View, GetLastError()};
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<std::uint64_t>(length.QuadPart);
    return {};
}

void ReadOnlyMapping::close() {
    if (data_ != nullptr) {
        UnmapViewOfFile(data_);
        data_ = nullptr;
        size_ = 0;
    }
}

}  // namespace platform
