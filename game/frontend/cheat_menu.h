#pragma once
// The cheat menu (mode 0x8000000): 21 cheats, each changed only once its button code has been
// entered with the cursor on it. The cheats' live values sit in game variables of other
// subsystems; the menu keeps a halfword copy of each, which the list shows and the port reads.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kCheatEntries = 21;

// How a change moves an entry's value.
enum class CheatKind : std::uint8_t {
    toggle,          // a byte 0/1, the halfword its copy
    toggle_setting,  // the halfword itself is the setting, 0/1
    two_state,       // a byte 0/2, the halfword 1 when it is 2
    cycle,           // a byte 0..last, wrapping both ways
    fog_override,    // the fog colour byte: 19..26 are override colours 1..8, the halfword the override
};

struct CheatEntry {
    std::uint32_t value;  // guest address of the live byte, or of the setting halfword
    CheatKind kind;
    std::int32_t last;  // the highest value of a cycle
};

// The entries in the menu's order.
const CheatEntry& cheat_entry(std::uint32_t k);

// velkor_real_overlay_a_func_8039C910: one frame of the cheat menu (the port's hook runs it).
void velkor_real_overlay_a_func_8039C910(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows cheat_menu_rows();

}  // namespace game
