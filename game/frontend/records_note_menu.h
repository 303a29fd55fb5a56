#pragma once
// The records screen's note menu: everything stored, the controller port, a message row and a
// window of up to eight of the port's notes; from here the records are loaded or erased.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The longest text the erase prompt holds, its terminator aside.
inline constexpr std::uint32_t kRecordsPromptCharacters = 12;

// fe_records_note_menu: one frame of the menu; no arguments.
void fe_records_note_menu(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_records_rows_update: which rows may hold the cursor and which are shown.
void fe_records_rows_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows records_note_menu_rows();

}  // namespace game
