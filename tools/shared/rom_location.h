#pragma once
// `rom-location.txt` in the player-data folder: where the player keeps the ROM.
#include <cstddef>
#include <filesystem>

namespace velkor::tools {

inline constexpr std::size_t kRomLocationCap = 32768;

// The saved ROM path. The file holds exactly the path as UTF-8, nothing trimmed; it must be
// absolute. Whether the ROM is still there is for the loader to find out.
std::filesystem::path read_rom_location(const std::filesystem::path& data_folder);

}  // namespace velkor::tools
