#pragma once
// The two states of the save selection in which a player works on the notes themselves: the
// keyboard on which a new note's name is typed (state 3) and the deletion of a note with its
// question and message (state 4).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_save_name_entry_update: the player in the caller's s3.
void fe_save_name_entry_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_save_delete_update: the player in the caller's s0.
void fe_save_delete_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows save_name_entry_rows();

}  // namespace game
