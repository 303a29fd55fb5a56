#pragma once
// The ground under a point: whether a point lies over one collision polygon and how high above
// it, and the nearest surface of the cell the point falls in, with the point projected onto it.
#include <array>
#include <cstdint>

#include "game/system_services/track/track_data_layout.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Inputs of one polygon test. `upper` is the highest local height accepted (inclusive), `lower`
// the lowest (exclusive); `second` is a second point (3 floats) or null.
struct GroundTestInput {
    const float* point = nullptr;
    float upper = 0.0f;
    float lower = 0.0f;
    const float* second = nullptr;
};

// What one polygon test leaves behind: the point in the polygon's frame (written even when the
// test fails after the frame was computed), the unpacked matrix and the attribute word.
struct GroundTestOutput {
    float local[3] = {};
    float matrix[9] = {};
    std::uint16_t attribute = 0;
    std::uint32_t corner_count = 0;
    bool over = false;  // inside the outline or its tolerance, before any second-point test
};

// 1 over the polygon, -1 outside its outline within the edge tolerance, 0 no hit. On a hit the
// caller's upper limit becomes the local height (output.local[1]).
int ground_polygon_test(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t polygon,
                        const GroundTestInput& input, GroundTestOutput& output, TrackWalkFaults& faults);

// The cell's polygon indices (at most `out.size()`), `preferred` put first (-1: none). Returns the
// number written; 0 for no cell or an empty one.
std::uint32_t ground_cell_polygons(const std::uint8_t* rdram, const TrackLayout& track, std::uint32_t node,
                                   std::uint32_t quadrant, std::int32_t preferred, std::uint16_t* out,
                                   std::uint32_t capacity, TrackWalkFaults& faults);

// A TrackPoint's coordinates: each (s16 << 5 | 5-bit fraction) / 32.
std::array<float, 3> track_point_coordinates(const std::uint8_t* rdram, std::uint32_t point);
// out = each row of `m` dotted with `v`, summed in the guest's order (into m's frame).
std::array<float, 3> frame_rows_times(const float m[9], const std::array<float, 3>& v);

// The address of the cell list's polygon `index`; 0 when the index lies outside the polygons
// (noted in `faults`) or its kind is one the ground queries pass over (5, 6 and 15).
std::uint32_t ground_candidate(const std::uint8_t* rdram, const TrackLayout& track, std::uint16_t index,
                               std::uint32_t node, TrackWalkFaults& faults);

// The curved-surface refinement of a contact through `contact_routine` (the trough contact,
// with `limit`, or the warped one, `limit` null), with the query's point and outputs.
void refine_ground_contact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t contact_routine,
                           std::uint32_t polygon, std::uint16_t attribute, std::uint32_t point, std::uint32_t out,
                           std::uint32_t matrix, const float* limit);

// Floor toward minus infinity as the ground queries take a coordinate: a negative value that is
// not whole is lowered by one before it is truncated.
std::int16_t ground_floor(float value);

// The grid query for resident callers: arguments as track_grid_query's.
std::uint32_t guest_track_grid_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t point,
                                     std::uint32_t projected, std::uint32_t matrix);

// track_ground_polygon_test: s4 polygon, s2 point, s0 local point out, fp height limit in and
// height out, f20 lower limit, s5 attribute out, s7 matrix out, s6 second point or 0; v0 1, -1 or
// 0; s1 = corner count, s3 = result.
void track_ground_polygon_test(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// track_grid_query: a0 point (x and z shifted by the retries), a1 projected point out, a2 matrix
// out; v0 the polygon found or 0.
void track_grid_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_ground_query_rows();

}  // namespace game
