#pragma once
// Whole-file reads under a size cap and create-new writes, as the small programs use them for
// their location files, manifests, installed files and the player's new files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace velkor::tools {

// The whole file, refused when it is larger than `cap` bytes.
std::vector<std::uint8_t> read_file_capped(const std::filesystem::path& path, std::uintmax_t cap);

// Creates `path` (it must not exist yet) with `bytes`, flushed to the disk. The bytes go to the
// partial file beside it first and are moved to `path` by a move that refuses an existing name,
// so `path` never exists half written, even when the run is killed; an existing file is never
// touched.
void write_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The partial file write_new_file of the process `process_id` writes before it makes `path`:
// "<name of path>-<process id>.partial" in the same folder.
std::filesystem::path partial_file_path(const std::filesystem::path& path, std::uint32_t process_id);

// True for a name partial_file_path makes.
bool is_partial_file_name(std::string_view name);

// True when no process other than this one runs with `process_id`, so what it left half made is
// abandoned; false when the list of processes cannot be read.
bool writer_has_ended(std::uint32_t process_id);

// Removes the partial files directly in `folder` whose writers have ended (runs killed while they
// wrote). What cannot be removed stays: it blocks nothing.
void remove_abandoned_partial_files(const std::filesystem::path& folder);

}  // namespace velkor::tools
