#pragma once
// Whole-file reads under a size cap and create-new writes, as the small programs use them for
// their location files, manifests and installed files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace velkor::tools {

// The whole file, refused when it is larger than `cap` bytes.
std::vector<std::uint8_t> read_file_capped(const std::filesystem::path& path, std::uintmax_t cap);

// Creates `path` (it must not exist yet), writes `bytes` and flushes them to the disk. An
// existing file is never touched; a partly written new file is removed again.
void write_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace velkor::tools
