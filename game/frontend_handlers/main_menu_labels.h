#pragma once
// The main menu's labels: the heading, the names of the entries that are shown and, beside
// entry 0, the numbers 1 to 4 of the player count; as a flat list, or anchored to the menu's 3D
// signs while its models are live.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_track_list_draw: a0 descriptor (not read); v0 1.
void fe_track_list_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_track_map_labels_draw: no arguments; the labels placed on the 3D signs.
void fe_track_map_labels_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows main_menu_label_rows();

}  // namespace game
