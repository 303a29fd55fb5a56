#pragma once
// The vehicle's box against the track's polygons: the corners' cells are gathered, each polygon
// listed there is tested once against the box's edges, and the deepest contact of a polygon
// pushes the vehicle out along the polygon's normal and adds an impulse at the corner.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// TrackContactRecord: the pending contact of one collision pass.
namespace track_contact {
inline constexpr std::uint32_t kPolygon = 0;  // u32, 0 = none
inline constexpr std::uint32_t kMatrix = 4;   // 9 floats
inline constexpr std::uint32_t kBoxPoint = 40;
inline constexpr std::uint32_t kBoxEdge = 42;
inline constexpr std::uint32_t kDepth = 44;
inline constexpr std::uint32_t kSize = 48;
}  // namespace track_contact

// The collision of the vehicle of race record `r` for resident callers.
void guest_vehicles_track_collision(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t r);
// The push-out and corner impulse of the contact recorded at `contact`.
void guest_vehicle_polygon_response(std::uint8_t* rdram, std::uint32_t r, std::uint32_t contact);

// vehicles_track_collision: a0 race record.
void vehicles_track_collision(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_polygon_collide: a0 race record, a1 polygon, a2 contact record.
void vehicle_polygon_collide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_polygon_response: s1 race record, s2 contact record.
void vehicle_polygon_response(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// track_segment_probe: a0 eye point (moved), a1 target point; v0 0.
void track_segment_probe(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_track_collision_rows();

}  // namespace game
