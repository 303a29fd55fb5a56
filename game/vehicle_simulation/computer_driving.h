#pragma once
// The computer drivers: once a step each follows its driving route, aims 80 ahead along it,
// shapes the aim and its speed around the traffic and the track objects ahead, and writes the
// steering, brake and accelerator a player's controller would; every half second one of them
// in turn may switch to a better-scoring route.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// DriverRecord, inside each vehicle record.
namespace driver_record {
inline constexpr std::uint32_t kProgress = 0x00;        // float
inline constexpr std::uint32_t kLateral = 0x04;         // float
inline constexpr std::uint32_t kTurn = 0x08;            // float
inline constexpr std::uint32_t kSegment = 0x0C;         // float: x-z length of the current segment
inline constexpr std::uint32_t kDesiredSpeed = 0x10;    // float
inline constexpr std::uint32_t kAim = 0x14;             // Vec3
inline constexpr std::uint32_t kNodeClock = 0x20;       // float
inline constexpr std::uint32_t kNode = 0x24;            // s16
inline constexpr std::uint32_t kSectionSignal = 0x26;   // s16
inline constexpr std::uint32_t kRoute = 0x28;           // s16
inline constexpr std::uint32_t kPreferredRoute = 0x2A;  // s16
}  // namespace driver_record
std::uint32_t driver_record_of(std::uint32_t vehicle);

void guest_computer_driver_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record);
void guest_driver_route_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, bool choice_allowed,
                               std::uint32_t race_record, std::uint32_t driver);
std::int16_t guest_route_window_nearest_node(const std::uint8_t* rdram, std::int32_t route, std::int32_t driver_route,
                                             std::int32_t driver_node, std::int32_t record, std::uint32_t position);
void guest_driver_traffic_adjust(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int16_t vehicle);
void guest_driver_obstacle_factor(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record,
                                  std::uint32_t factor);
float guest_vec2_normalize_safe(std::uint8_t* rdram, std::uint32_t vector);

// computer_driver_update: a0 race record.
void computer_driver_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// driver_route_update: a0 1 to allow a route choice, s5 race record, s6 driver record.
void driver_route_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// route_window_nearest_node: t0 candidate route, t2 the driver's route, t5 its node, a1 the
// vehicle's route record, a2 position (three s16); v0 the node.
void route_window_nearest_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// driver_traffic_adjust: s7 vehicle index.
void driver_traffic_adjust(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// driver_obstacle_factor: a0 race record, a1 address of the speed factor.
void driver_obstacle_factor(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec2_normalize_safe: a0 two floats; f0 the length.
void vec2_normalize_safe(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows computer_driving_rows();

}  // namespace game
