#pragma once
// What the mod system uses of the runtime's start layer above it, handed in once when the
// runtime starts: the stored ROM (mods patch it and read the game's code from it) and the save
// file (mods switch it). Every entry may be null, which the mod system treats as "none".
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace runtime::mods {

struct RuntimeServices {
    std::span<const std::uint8_t> (*get_rom)() = nullptr;
    // The image becomes the stored ROM that every later ROM read sees.
    void (*set_rom)(std::vector<std::uint8_t> image) = nullptr;
    // Writes pending save data, then switches the save file to data folder / "saves" / mod id /
    // file name + ".bin" and loads it.
    void (*change_save_file)(const std::string& mod_id, const std::string& file_name) = nullptr;
    std::filesystem::path (*get_save_file_path)() = nullptr;
};

void set_runtime_services(const RuntimeServices& services);
RuntimeServices runtime_services();

}  // namespace runtime::mods
