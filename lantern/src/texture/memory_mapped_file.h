#pragma once
// A pack archive mapped read-only for the life of its file system; failures are reported on
// standard error with the system's error number.
#include <cstdint>
#include <filesystem>

#include "platform/mapped_file.h"

namespace Lantern {

class MemoryMappedFile {
public:
    bool open(const std::filesystem::path& path);
    void close() { mapping_.close(); }
    const std::uint8_t* data() const { return mapping_.data(); }
    std::int64_t size() const { return static_cast<std::int64_t>(mapping_.size()); }

private:
    platform::ReadOnlyMapping mapping_;
};

}  // namespace Lantern
