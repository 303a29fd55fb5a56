#pragma once
// The running program as the operating system knows it: its process id and its executable.
#include <cstdint>
#include <filesystem>

namespace platform {

// The id of the calling process.
std::uint32_t current_process_id();

// The absolute path of the running executable; empty when the system cannot tell.
std::filesystem::path executable_path();

// A path that opens the running executable itself, even when its file was renamed or replaced
// since it started (for reading what was appended to the program's file).
std::filesystem::path executable_file();

}  // namespace platform
