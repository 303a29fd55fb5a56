#pragma once
// Stand-ins for game routines of subsystems not built yet that the boot and the system
// threads call. Each has the least body the boot needs and carries the real routine's name,
// so it can be deleted when its subsystem lands. Most live in the main game section, so their
// rows belong to that section's table (ROM key 0xC00000), which the runtime loads only once
// the section has been inflated and checked; the row lists marked "section 0" belong to the
// boot segment's table, those marked "first overlay" to the first code overlay's, those marked
// "second overlay" to the second's.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The vehicle set-up screen's neighbour (vehicle_setup_stand_ins.cpp): the part models of a
// single player's chosen vehicle (first overlay).
runtime::GuestFunctionRows vehicle_setup_scene_stand_in_rows();

}  // namespace game
