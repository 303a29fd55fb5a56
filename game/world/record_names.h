#pragma once
// The names shown beside new course records: a pak save's own name, or a name of up to 12
// characters typed on the results screen and kept in a list of 20 remembered names that the
// record holders refer to by index.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kRememberedNames = 20;
inline constexpr std::uint32_t kNameBytes = 13;  // 12 characters and the terminator
inline constexpr std::uint32_t kNameCharacters = 12;
inline constexpr std::uint32_t remembered_name(std::uint32_t index) {
    return g_ranking_reset_block_a.address + kNameBytes * index;
}
inline constexpr std::uint32_t name_age(std::uint32_t index) { return g_ranking_reset_block_b.address + 2 * index; }
inline constexpr std::uint32_t name_entry_text(std::uint32_t player) {
    return g_name_entry_names.address + kNameBytes * player;
}
// Cursor values besides the 54 grid cells.
inline constexpr std::int32_t kCursorEnd = -1;
inline constexpr std::int32_t kCursorDelete = -2;
inline constexpr std::int32_t kCursorSpace = -3;

static_assert(g_ranking_reset_block_a.width == kRememberedNames * kNameBytes);
static_assert(g_ranking_reset_block_b.width == kRememberedNames * 2);

// results_name_entry_prepare: no arguments.
void results_name_entry_prepare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// results_name_entry_update: the player index in s0.
void results_name_entry_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// name_list_register: a0 name; v0 its index in the remembered names.
void name_list_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows record_name_rows();

}  // namespace game
