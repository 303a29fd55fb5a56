#pragma once
// The visual parts of game type 6's projectiles: a scene node with its own transform, kept in
// step with its projectile every frame.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_part_create: s1 object-definition index (0..9), s2 parent node (-1 = none), s3 node
// flags, s4 nonzero = the node has no transform of its own; v0 the part, 0 when none is free.
void overlay_b_part_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_projectile_part_place: s1 the projectile, a0 orientation mode (1 fixed, 2 keep,
// other: the projectile's matrix).
void overlay_b_projectile_part_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows projectile_part_rows();

}  // namespace game
