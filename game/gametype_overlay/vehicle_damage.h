#pragma once
// Hit points in game type 6: every hit goes through one routine that applies the side rule and
// the protective bubble and takes a vehicle out of play at 0; and the hit test of a growing blast.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_vehicle_damage: a0 attacker vehicle record, a1 target vehicle record, a2 damage.
void overlay_b_vehicle_damage(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_blast_hit: the blast projectile in s2, not an argument register.
void overlay_b_blast_hit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_damage_rows();

}  // namespace game
