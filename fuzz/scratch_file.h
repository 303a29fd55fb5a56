#pragma once
// For parsers that open a path: the input written to a file of a folder that belongs to this
// process (in memory when the machine has /dev/shm), so every input is read from disk as a
// player's file would be.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

// The process's scratch folder, created on first use and removed at exit.
const std::filesystem::path& scratch_folder();

// Replaces `name` in the scratch folder with the bytes and returns its path.
std::filesystem::path write_scratch_file(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
