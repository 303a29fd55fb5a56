// Read-only mappings on POSIX: open(), fstat() for the size and one mmap() that is both the
// mapping and its view. mmap() refuses a length of 0, so an empty file fails at the mapping
// step, as it does where mapping and view are separate calls.
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

ReadOnlyMapping::~ReadOnlyMapping() { close(); }

MappingResult ReadOnlyMapping::open(const std::filesystem::path& path) {
    close();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return {MappingStep::Open, static_cast<unsigned long>(errno)};
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int code = errno;
        ::close(descriptor);
        return {MappingStep::Size, static_cast<unsigned long>(code)};
    }
    const auto length = static_cast<std::uint64_t>(status.st_size);
    void* view = length == 0 ? MAP_FAILED : ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (view == MAP_FAILED) {
        const int code = length == 0 ? EINVAL : errno;
        ::close(descriptor);
        return {MappingStep::Map, static_cast<unsigned long>(code)};
    }
    descriptor_ = descriptor;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = length;
    return {};
}

void ReadOnlyMapping::close() {
    if (data_ != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
        data_ = nullptr;
        size_ = 0;
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

}  // namespace platform
