#pragma once
// The cheat menu's list: a title and 13 lines centred on the cursor, wrapping round the 21
// entries, each a label and its current value; unlocked entries are highlighted.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_toggle_list_draw: a0 descriptor (not read); v0 1.
void fe_toggle_list_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows cheat_list_rows();

}  // namespace game
