#pragma once
// The save selection screen's per-player lists and the status of the four ports' Controller
// Paks: which of a player's fourteen entries may be chosen and which are drawn, the state
// changes that reset a player's list, and the queries the other screen routines ask about the
// other players.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_save_select_set_state: the player in the caller's s0, the new state in s1.
void fe_save_select_set_state(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_save_select_list_flags_update: a1 the player, -1 for all (a0 is not read).
void fe_save_select_list_flags_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_pak_ports_status_update: no arguments.
void fe_pak_ports_status_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_value_taken_by_other_player: a0 a save entry cell, a2 the player to skip; v0 1 when
// another player's save link holds it.
void fe_value_taken_by_other_player(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_other_player_in_state_4 / _3: a1 the player to skip; v0 1 when another player is in
// that state.
void fe_other_player_in_state_4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_other_player_in_state_3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows save_select_list_rows();

// Calls of these routines by guest address, with their register interfaces.
void call_set_state(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t player, std::int32_t state);
void call_list_flags_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t player);
void call_pak_ports_status_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
bool call_taken_by_other_player(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t cell,
                                std::int32_t player);
bool call_other_player_in_state(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t state,
                                std::int32_t player);

}  // namespace game
