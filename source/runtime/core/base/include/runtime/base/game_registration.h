#pragma once
// What the game program tells the runtime about a game it can run.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

enum class SaveType : std::int32_t {
    None = 0,
    Eeprom4k = 1,
    Eeprom16k = 2,
    Sram = 3,
    Flashram = 4,
    AllowAll = 5,
};

struct GameRegistration {
    std::uint64_t rom_hash = 0;  // XXH3-64 (seed 0) of the whole ROM in big-endian order
    std::string internal_name;   // the 20 header bytes at ROM 0x20
    std::string display_name;
    std::string game_id;
    std::string mod_game_id;
    SaveType save_type = SaveType::None;
    std::uint8_t reserved_a[16] = {};
    // Set when the game's code lies compressed in the ROM. Mods that hook game functions then
    // read the game's MIPS code from the image `decompress_rom` makes of the stored ROM; without
    // it, hooks are unavailable.
    std::uint8_t flag = 0;
    std::vector<std::uint8_t> (*decompress_rom)(std::span<const std::uint8_t> rom) = nullptr;
    std::uint64_t reserved_c = 0;
    std::uint64_t entry_vram = 0;  // sign-extended
    RecompiledFunction entry = nullptr;
    RecompiledFunction thread_start_callback = nullptr;
    RecompiledFunction rom_loaded_callback = nullptr;
};

}  // namespace runtime
