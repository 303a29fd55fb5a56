#pragma once
// What the game program tells the runtime about a game it can run.
#include <cstdint>
#include <string>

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
    std::uint8_t flag = 0;
    std::uint64_t reserved_b = 0;
    std::uint64_t reserved_c = 0;
    std::uint64_t entry_vram = 0;  // sign-extended
    RecompiledFunction entry = nullptr;
    RecompiledFunction thread_start_callback = nullptr;
    RecompiledFunction rom_loaded_callback = nullptr;
};

}  // namespace runtime
