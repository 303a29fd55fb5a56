#pragma once
// The game objects that animate course parts of game type 6: spinning and returning pickups,
// palette-cycling parts, collectables, thrown parts and spinning parts. Object routines: a0 the
// GameObject, a1 the run flag (0 ends the object); called once per race frame.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The pickup: spins while armed, hides once taken, comes back once no player holds its item.
void func_8010D680(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Picks the part's palette and first frame once, then hands over to the frame cycle.
void part_palette_anim_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The collectable: set up for the players who still need it, spun, removed once all have it.
void token_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// A thrown part falling and spinning until its timer runs out.
void thrown_object_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Turns at rates per second, with no end of its own.
void part_spin_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Turns by a fixed step a frame for the part's step count, then ends.
void part_spin_steps_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_part_object_rows();

}  // namespace game
