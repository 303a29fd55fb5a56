// The game's registration with the runtime. The ROM identity is the XXH3-64 of the verified
// image, and the entry is the port's boot entry, which frames the guest's own.
#include "port/game_registration_values.h"

#include "game/symbols/boot_segment_routines.h"

#include "game/symbols/sections.h"
#include "port/guest_hooks/guest_hooks.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/start/rom_selection.h"

namespace velkor {

namespace {
constexpr std::size_t kInternalNameOffset = 0x20;
constexpr std::size_t kInternalNameLength = 20;
}  // namespace

runtime::GameRegistration make_game_registration(std::span<const std::uint8_t> rom) {
    runtime::GameRegistration game;
    game.rom_hash = runtime::rom_hash(rom);
    std::span<const std::uint8_t> name = rom.subspan(kInternalNameOffset, kInternalNameLength);
    game.internal_name.assign(name.begin(), name.end());
    game.display_name = "Velkor Zenvar diagnostic";
    game.game_id = kGameId;
    game.save_type = runtime::SaveType::None;
    game.flag = 1;
    game.entry_vram = runtime::sign_extend(game::routine::boot_entry);
    game.entry = guest_boot_entry;
    return game;
}

}  // namespace velkor
