#pragma once
// The race settings screen's descriptor callbacks: the texts of the item list, the value
// markers over the value tiles, and the cursor and scroll sprites of the list.
#include <cstdint>

#include "game/system/c_library/float_to_unsigned.h"

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_a_func_803AECE4: a0 descriptor; draws the title, the locked-track line and every
// listed item's label and value; v0 1.
void overlay_a_func_803AECE4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_options_marker_update: a0 descriptor; places a marker over one item's value tile; v0 1.
void fe_options_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_options_cursor_update: a0 descriptor; shows and places a cursor or scroll sprite; v0 1.
void fe_options_cursor_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows race_settings_label_rows();

}  // namespace game
