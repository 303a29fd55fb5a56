#pragma once
// The update agent's own forms of the shared file routines: one sentence for every failed
// read, and its own sentences for the folder-safety walk.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace velkor::agent {

// The whole file, at most `cap` bytes; "Cannot read update file" for a missing or unreadable
// file and one over the cap alike.
std::vector<std::uint8_t> read_update_file(const std::filesystem::path& path, std::uintmax_t cap);

// "An absolute installation/data path is required" for a relative path, "Linked update/data
// folders are unsupported" when the path or a folder above it is a link.
void check_agent_path(const std::filesystem::path& path);

// True when something (a file, a folder, a link) is at `path`; a failure to find out other
// than absence is a file-system error of the operation "exists".
bool something_at(const std::filesystem::path& path);

// The system's millisecond tick count in decimal, for names made unique in time.
std::string tick_count_text();

}  // namespace velkor::agent
