#pragma once
// The records screen (mode bit 0x2000): the game's running totals for everything stored or for
// one save note. State 0 is the note menu where the player picks what to show; state 1 the
// records view where the player pages through the tables and their options.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_records_screen: one frame of the screen; no arguments.
void fe_records_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_records_state_set: a0 the state to enter (0 or 1).
void fe_records_state_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_records_port_status_update: each port's controller and pak state, or its number of notes.
void fe_records_port_status_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_records_category_update: the category (and sub number) of the shown table number.
void fe_records_category_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows records_screen_flow_rows();

}  // namespace game
