#pragma once
// What a course part of game type 6 does once a vehicle has touched it: damage the vehicle, hand
// out a pickup, count a collectable, or start the game object that moves the part. The race code
// calls the action its type row names with a0 = the part, whose byte +0x5C holds the vehicle.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Damage for the part's owner: 800, or 280 from ahead for a vehicle holding item 5.
void part_action_damage(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The pickup: an item and its count, health, or one of two effects.
void func_8010D3C0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The part's object started, the part turned along the vehicle's heading.
void part_action_launch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void part_action_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Turned about its vertical axis when the vehicle comes along the part's forward axis.
void part_action_start_facing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The part thrown along the vehicle's heading (or a cheat's effect for type 236).
void part_action_throw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// A collectable counted for the touching player.
void part_action_collect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void part_action_start_aligned(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_part_action_rows();

}  // namespace game
