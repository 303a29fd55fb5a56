#pragma once
// Game type 6's projectiles frame by frame: the held kind 3 and its launch, flight by kind,
// homing, the hit tests against vehicles and track, impacts, explosions, bounces, the one-frame
// impact flash, the visual parts and removal.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// overlay_b_func_8038E114: no arguments; one frame of every projectile in use.
void overlay_b_func_8038E114(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_func_8038E088: the projectile in s1; puts its visual parts back.
void overlay_b_func_8038E088(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_b_projectile_home: a0 the projectile; one fixed turn towards the nearest target ahead.
void overlay_b_projectile_home(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The colour a vehicle's item and held projectile are drawn with: its colour word, with the
// alpha of its fading effect (at least 48) while that effect runs.
std::uint32_t overlay_b_item_colour(const std::uint8_t* rdram, std::uint32_t vehicle);

runtime::GuestFunctionRows projectile_flight_rows();

}  // namespace game
