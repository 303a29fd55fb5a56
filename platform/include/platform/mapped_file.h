#pragma once
// A whole file mapped read-only into memory, for readers that look at a large file in place
// (zip archives) instead of copying it. Opening goes through steps that can each fail; the
// result names the step and the system's error number so that callers can report it.
#include <cstdint>
#include <filesystem>

namespace platform {

enum class MappingStep : std::uint8_t {
    None = 0,  // no failure
    Open,      // the file could not be opened for reading
    Size,      // its size could not be read
    Map,       // the mapping could not be made (an empty file cannot be mapped)
    View,      // the mapped view could not be made
};

struct MappingResult {
    MappingStep failedStep = MappingStep::None;
    unsigned long error = 0;  // the system's error number of the failed step

    bool ok() const { return failedStep == MappingStep::None; }
};

class ReadOnlyMapping {
public:
    ReadOnlyMapping() = default;
    ~ReadOnlyMapping();
    ReadOnlyMapping(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;

    // Maps the whole file; a mapping already open is closed first. On failure nothing stays open.
    MappingResult open(const std::filesystem::path& path);
    void close();

    const std::uint8_t* data() const { return data_; }
    std::uint64_t size() const { return size_; }

private:
    int descriptor_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
};

}  // namespace platform
