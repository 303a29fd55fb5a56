// A trough piece's frame starts as the section's own and is rolled toward the side wall the
// point lies against, with the section's rise and narrowing taken out and put back around the
// roll; the height reported is the point's distance below the curved surface. A warped piece's
// frame is blended from the edge directions of the section and the next one, across by the
// point's place between the edges and along by its place between the two sections, and the
// surface point carries a cubic bulge that vanishes at both ends. Sections form a closed loop,
// so the last one blends with the first. Every step runs in single precision in the game's
// order, with the game's square root, so frames match the game's own.
#include "game/system_services/track/track_section_contact.h"

#include <cmath>

#include "game/core_services/vector_math.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/track/track_data_layout.h"
#include "game/system_services/track/track_frame_math.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ts = track_section;

constexpr float kFloorDrop = 2.5f;
constexpr float kFlippedFloorLift = 5.0f;
constexpr float kLeastTurn = 1.0f;

struct Sections {
    std::uint32_t current = 0;
    std::uint32_t next = 0;
};

// The section and the one after it, or none (with a record) when the index is outside the array.
bool sections_of(const std::uint8_t* rdram, std::uint32_t index, Sections& out) {
    const TrackLayout track = track_layout(rdram);
    if (index >= track.section_count) {
        record_track_data_fault("section index outside the sections", track.sections);
        return false;
    }
    const std::uint32_t next = index + 1 < track.section_count ? index + 1 : 0;
    out.current = track.sections + kTrackSectionBytes * index;
    out.next = track.sections + kTrackSectionBytes * next;
    return true;
}

float lerp(float a, float b, float t) { return t * b + (1.0f - t) * a; }

void flip_across_and_up(std::uint8_t* rdram, std::uint32_t matrix) {
    guest_mat3_rotate_z_sincos(rdram, 0.0f, -1.0f, matrix);
}

}  // namespace

void guest_vehicle_track_contact(std::uint8_t* rdram, std::uint32_t section, std::uint32_t point,
                                 std::uint32_t out_vector, std::uint32_t matrix, float limit) {
    Sections s;
    if (!sections_of(rdram, section, s)) return;
    guest_mat3_copy(rdram, s.current + ts::kOrientation, matrix);
    float local[3];
    frame_local_point(rdram, s.current + ts::kOrientation, point, s.current + ts::kOrigin, local);
    const float length = mem_f32(rdram, s.current + ts::kLength);
    float along = local[2];
    if (along < 0.0f)
        along = 0.0f;
    else if (along > length)
        along = length;
    const float r = along / length;
    const float sec_h = mem_f32(rdram, s.current + ts::kLevelOrWidth);
    const float sec_w = mem_f32(rdram, s.current + ts::kHalfWidthOrAlong);
    const float next_h = mem_f32(rdram, s.next + ts::kLevelOrWidth);
    const float next_w = mem_f32(rdram, s.next + ts::kHalfWidthOrAlong);
    const float h = sec_h + (next_h - sec_h) * r;
    const float w = sec_w + (next_w - sec_w) * r;
    float x = local[0] + mem_f32(rdram, s.current + ts::kOffsetOrSkew);
    const float floor_level = (h - w) - kFloorDrop;
    float k;
    if (mem_f32(rdram, matrix + 16) < 0.0f) {
        flip_across_and_up(rdram, matrix);
        k = (floor_level - local[1]) + kFlippedFloorLift;
        x = -x;
    } else {
        k = local[1] - floor_level;
    }
    float e;
    if (x < -w) {
        e = x + w;
    } else if (x > w) {
        e = x - w;
    } else {
        if (k > 0.0f) {
            write_f32(rdram, out_vector + 4, floor_level - k);
            flip_across_and_up(rdram, matrix);
        } else {
            write_f32(rdram, out_vector + 4, floor_level + k);
        }
        return;
    }
    const float dist = guest_sqrtf(k * k + e * e);
    if (dist < mem_f32(rdram, kTrackMinArcDistance)) {
        write_f32(rdram, out_vector + 4, mem_f32(rdram, out_vector + 4) + floor_level);
        return;
    }
    const float depth = floor_level - dist;
    write_f32(rdram, out_vector + 4, depth);
    if (!(limit > depth)) return;
    const float rise = (next_h - next_w) - (sec_h - sec_w);
    const float narrowing = next_w - sec_w;
    float q = 0.0f;
    const bool pitched = std::fabs(rise) > kLeastTurn;
    if (pitched) {
        q = guest_sqrtf(length * length + rise * rise);
        guest_mat3_rotate_x_sincos(rdram, -rise / q, length / q, matrix);
    }
    guest_mat3_rotate_z_sincos(rdram, -e / dist, -k / dist, matrix);
    if (std::fabs(narrowing) > kLeastTurn) {
        const float g = (narrowing * std::fabs(e)) / dist;
        const float q2 = guest_sqrtf(g * g + length * length);
        guest_mat3_rotate_x_sincos(rdram, -g / q2, length / q2, matrix);
    }
    if (pitched) guest_mat3_rotate_x_sincos(rdram, rise / q, length / q, matrix);
}

void guest_vehicle_wheel_contact(std::uint8_t* rdram, std::uint32_t section, std::uint32_t point,
                                 std::uint32_t out_vector, std::uint32_t matrix) {
    Sections s;
    if (!sections_of(rdram, section, s)) return;
    const auto f = [&](std::uint32_t record, std::uint32_t field) { return mem_f32(rdram, record + field); };
    const auto v = [&](std::uint32_t record, std::uint32_t field, std::uint32_t k) {
        return mem_f32(rdram, record + field + 4 * k);
    };
    float local[3];
    frame_local_point(rdram, s.current + ts::kOrientation, point, s.current + ts::kOrigin, local);
    const float lx = local[0];
    const float lz = local[2];
    const float skew = f(s.current, ts::kOffsetOrSkew);
    const float denominator = f(s.current, ts::kHalfWidthOrAlong) + lx * (f(s.current, ts::kLength) - skew);
    const float u = (lz - lx * skew) / denominator;
    float a;
    if (lx > 0.0f)
        a = 0.5f + (0.5f * lx) / (f(s.current, ts::kRightEdge) + lz * f(s.current, ts::kRightEdgeSlope));
    else
        a = 0.5f - (0.5f * lx) / (f(s.current, ts::kLeftEdge) + lz * f(s.current, ts::kLeftEdgeSlope));
    float row0[3];
    float row1[3];
    float row2[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        const float here = lerp(v(s.current, ts::kAlongLeft, k), v(s.current, ts::kAlongRight, k), a);
        const float there = lerp(v(s.next, ts::kAlongLeft, k), v(s.next, ts::kAlongRight, k), a);
        row2[k] = lerp(here, there, u);
        row0[k] = lerp(v(s.current, ts::kAcross, k), v(s.next, ts::kAcross, k), u);
    }
    row1[0] = row2[1] * row0[2] - row2[2] * row0[1];
    row1[1] = row2[2] * row0[0] - row2[0] * row0[2];
    row1[2] = row2[0] * row0[1] - row2[1] * row0[0];
    const float hs = lerp(f(s.current, ts::kBulgeLeft), f(s.current, ts::kBulgeRight), a);
    const float hn = lerp(f(s.next, ts::kBulgeLeft), f(s.next, ts::kBulgeRight), a);
    const float u2 = u * u;
    const float bulge = (hs * u - (2.0f * hs - hn) * u2) + (hs - hn) * (u2 * u);
    const float drop = denominator * bulge;
    const float place = a - 0.5f;
    float surface[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        const float p1 =
            v(s.current, ts::kOrigin, k) + (f(s.current, ts::kLevelOrWidth) * place) * v(s.current, ts::kAcross, k);
        const float p2 = v(s.next, ts::kOrigin, k) + (f(s.next, ts::kLevelOrWidth) * place) * v(s.next, ts::kAcross, k);
        surface[k] = lerp(p1, p2, u) - drop * row1[k];
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_f32(rdram, matrix + 4 * k, row0[k]);
        write_f32(rdram, matrix + 12 + 4 * k, row1[k]);
        write_f32(rdram, matrix + 24 + 4 * k, row2[k]);
    }
    float d[3];
    for (std::uint32_t k = 0; k < 3; ++k) d[k] = mem_f32(rdram, point + 4 * k) - surface[k];
    const float* rows[3] = {row0, row1, row2};
    for (std::uint32_t i = 0; i < 3; ++i)
        write_f32(rdram, out_vector + 4 * i, (d[0] * rows[i][0] + d[1] * rows[i][1]) + d[2] * rows[i][2]);
}

void vehicle_track_contact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_vehicle_track_contact(rdram, runtime::arg_u32(rdram, ctx, 1) & 0xFFFFu, runtime::arg_u32(rdram, ctx, 2),
                                runtime::arg_u32(rdram, ctx, 3), runtime::arg_u32(rdram, ctx, 4),
                                runtime::arg_f32_bits(rdram, ctx, 5));
}

void vehicle_wheel_contact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_vehicle_wheel_contact(rdram, runtime::arg_u32(rdram, ctx, 1) & 0xFFFFu, runtime::arg_u32(rdram, ctx, 2),
                                runtime::arg_u32(rdram, ctx, 3), runtime::arg_u32(rdram, ctx, 4));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTrackSectionContactRows[] = {
    {routine::vehicle_wheel_contact, vehicle_wheel_contact, 0},
    {routine::vehicle_track_contact, vehicle_track_contact, 0},
};

}  // namespace

runtime::GuestFunctionRows track_section_contact_rows() { return kTrackSectionContactRows; }

}  // namespace game
