#pragma once
// The segment trace against the track's collision polygons: does the straight segment from a
// start to an end point pass through a polygon, and where first. Vehicles use it as a sight
// test, moving objects to stop at the track's surfaces.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The result of one polygon against a segment: 1 crossed, -1 crossed the plane within the graze
// radius of an edge, 0 no hit.
struct PolygonHit {
    int result = 0;
    float point[3] = {};   // world hit point (result nonzero)
    float matrix[9] = {};  // the polygon's unpacked matrix
    float graze[3] = {};   // from the crossing point to the nearest point of the failing edge
    std::uint16_t surface = 0;
};

// The polygon test of the trace for resident callers; `graze` false disables the graze test.
PolygonHit test_track_polygon(const std::uint8_t* rdram, std::uint32_t polygon, const float start[3],
                              const float end[3], bool graze, float radius_squared);

// The trace for resident callers: arguments as vehicle_collide_track's.
std::uint32_t guest_vehicle_collide_track(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t start,
                                          std::uint32_t end, std::uint32_t matrix, float radius, bool resolve,
                                          std::uint32_t ignored_kind);

// segment_closest_point: a0 edge vector, a1 point (both from the edge's first vertex, x and z),
// a2 receives the vector to the edge's nearest point, f18 squared limit; v0 1 when nearer.
void segment_closest_point(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// track_polygon_test: a3 polygon, s1 start, s2 end, s3 hit point out, s5 surface halfword out,
// s6 (0 = graze test on), s7 graze vector out, s8 (fp) matrix out, f24 squared radius; v0 1, -1 or 0.
void track_polygon_test(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_collide_track: a0 start, a1 end (shortened to the hit), a2 matrix out, a3 radius
// (float bits), sp+16 resolve contact polygons, sp+20 kind to ignore; v0 the hit polygon or 0.
void vehicle_collide_track(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows segment_trace_rows();

}  // namespace game
