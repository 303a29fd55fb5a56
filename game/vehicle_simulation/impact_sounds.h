#pragma once
// The impact, scrape and bump sounds of a player's vehicle, made from its contact forces once
// per sound update.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// ImpactRecord, five per player vehicle (the four wheels, then the external force).
namespace impact_record {
inline constexpr std::uint32_t kSize = 24;
inline constexpr std::uint32_t kPerVehicle = 5 * kSize;
inline constexpr std::uint32_t kStrength = 0x00;  // float: 0.0 = none
inline constexpr std::uint32_t kPush = 0x04;      // Vec3
inline constexpr std::uint32_t kClock = 0x10;     // float: 0.0 = idle
inline constexpr std::uint32_t kSettled = 0x14;   // u32
}  // namespace impact_record
// The impact and scrape state is kept for the four vehicles players can drive.
inline constexpr std::uint32_t kSoundVehicles = 4;

void guest_vehicle_impact_collect(std::uint8_t* rdram, std::uint32_t vehicle, std::uint32_t contact, std::uint32_t push,
                                  float least);
void guest_mode_select_handler(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);

// mode_select_handler: s1 race record.
void mode_select_handler(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_impact_collect: a0 vehicle, a1 contact 0..4, a2 push vector, f18 least strength.
void vehicle_impact_collect(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows impact_sound_rows();

}  // namespace game
