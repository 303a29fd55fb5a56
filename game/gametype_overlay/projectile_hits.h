#pragma once
// Which vehicles a projectile of game type 6 hurts: the first vehicle it touched on its way this
// frame, and every vehicle within the radius of an explosion.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_projectile_sweep: the projectile in s1 and the address of its start point in s2,
// not a0/a1; v0 the vehicle record touched first, 0 for none.
void overlay_b_projectile_sweep(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_area_damage: a0 centre, a1 reference point (the blast's direction), a2 attacker's
// vehicle index, a3 squared radius (float bits), sp+16 base damage (s32).
void overlay_b_area_damage(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows projectile_hit_rows();

}  // namespace game
