#pragma once
// `rom-location.txt` in the player-data folder: where the player keeps the ROM.
#include <cstddef>
#include <filesystem>

namespace velkor::tools {

inline constexpr std::size_t kRomLocationCap = 32768;

// The saved ROM path. The file holds exactly the path as UTF-8, nothing trimmed; it must be
// absolute. Whether the ROM is still there is for the loader to find out.
std::filesystem::path read_rom_location(const std::filesystem::path& data_folder);

// Replaces `rom-location.txt` with `rom` made absolute and lexically normal, through the new
// sibling "rom-location-<process id>.tmp" moved over it. Throws "Cannot save the selected ROM
// location." when the move fails (the temporary file is then removed), and the create-new
// writer's sentences when the temporary file cannot be written.
void save_rom_location(const std::filesystem::path& data_folder, const std::filesystem::path& rom);

}  // namespace velkor::tools
