#pragma once
// Two indirect lists of elements that carry a 32-bit key, the players' references to the
// first list's elements, and twelve groups of three five-place lists naming those elements
// by address with a parallel value word per place. The three routines keep them consistent
// when a key changes or an element goes.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// The values live in twelve 96-byte records of the game flow; place (g, l, p) at
// 0x80150F8C + 96 g + 20 l + 4 p.
inline constexpr std::uint32_t kGroupCount = 12;
inline constexpr std::uint32_t kListsPerGroup = 3;
inline constexpr std::uint32_t kPlacesPerList = 5;
inline constexpr std::uint32_t kEmptyPlace = 0xFFFFFFFFu;

// For resident code calling it directly.
void guest_group_lists_remove_value(std::uint8_t* rdram, std::uint32_t value);

// keyed_lists_replace_key: a0 old key, a1 new key.
void keyed_lists_replace_key(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// keyed_lists_remove_key: a0 key.
void keyed_lists_remove_key(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// group_lists_remove_value: a0 value (-1, the empty mark, is refused).
void group_lists_remove_value(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows keyed_list_rows();

}  // namespace game
