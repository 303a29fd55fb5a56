// The scripted cameras move on their own clocks rather than after the vehicle: the fly-in
// glides in two timed stages from a point ahead of the grid to behind the vehicle and then to
// the chase camera's place, and hands over to the player's saved camera; the orbit circles a
// finished vehicle once every six seconds of race clock and stops ten seconds after the finish;
// the fixed point stands beside the route ahead (from the track's own list of points when it
// has one); the rail runs along a driving route at a speed that follows the vehicle's.
#include "game/vehicle_simulation/scripted_cameras.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/vehicle_simulation/camera_director.h"
#include "game/vehicle_simulation/camera_services.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace cc = camera_constants;

// The first two stage numbers also index the table of stage lengths, and a stage ends by adding 1,
// so the three values must stay consecutive from 0.
constexpr std::int16_t kStageBehind = 0;
constexpr std::int16_t kStageChase = 1;
constexpr std::int16_t kStageHandOver = 2;
constexpr float kBehindDistance = 40.0f;
constexpr float kBehindHeight = 5.0f;
constexpr float kEyeLift = 4.0f;
// Only a flag of 1 starts the ten-second stop test in the orbit. With a flag of 0 the camera keeps
// turning with the race clock.
constexpr std::uint8_t kFinishedTurning = 1;
constexpr std::uint8_t kFinishedStopped = 2;
constexpr float kOrbitStopAfter = 10.0f;
constexpr std::uint32_t kOrbitPeriodMs = 6000;
constexpr float kOrbitRadius = 15.0f;
constexpr float kOrbitHeight = 10.0f;
// At a distance of 50 the zoomed camera stands 20 from its target whatever the zoom factor is; the
// factor sets how fast that changes with distance.
constexpr float kZoomNear = 20.0f;
constexpr float kZoomAt = 50.0f;
constexpr float kPointReach = 200.0f;
// One record is a zoom byte at offset 0 and a three-float position at offset 4.
constexpr std::uint32_t kCameraPointSize = 16;
constexpr std::uint32_t kMostCameraPoints = 256;  // a list without its end marker stops here
constexpr float kRandomLift = 10.0f;
constexpr float kRailBaseRate = 100.0f;
constexpr float kRailHeight = 10.0f;
constexpr std::uint32_t kMostRailSteps = 4096;  // a route of zero-length segments cannot hold the frame

std::uint32_t view_index(const std::uint8_t* rdram, std::uint32_t v) { return camera_view_of(rdram, v); }

Vec3 vec3_of(const PathPosition& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

Vec3 route_entry(const std::uint8_t* rdram, std::int32_t route, std::int32_t entry) {
    return vec3_of(read_path_position(rdram, route_entry_address(rdram, route, entry)));
}

// The guest routine takes the entry first and the route second, the reverse of route_entry. Its
// result is cut to 16 bits, the width in which entries are stored.
std::int16_t next_entry(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t entry, std::int32_t route) {
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).s32(entry).s32(route).call(routine::path_next_node));
}

// The camera mode the fly-in hands over to: the player's saved camera when the vehicle has a
// driving player whose save data is loaded, else the standard chase camera. A vehicle without
// a driving player (a computer vehicle shown in a view) has no player record to read.
std::uint8_t handed_over_mode(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    // The zero test must come first, since the save check and the settings call both start from
    // the player record.
    const std::uint32_t player = mem_u32(rdram, v + vehicle::kDrivingPlayer);
    if (player == 0 || !camera_save_loaded(rdram, player)) return kCameraModeChase;
    return static_cast<std::uint8_t>(GuestCall(rdram, ctx)
                                         .u32(mem_u32(rdram, player + player_field::kSaveContext))
                                         .call(routine::save_type_setting3_get));
}

}  // namespace

// On phase 0, p is the address of the starting point; on any other phase it is the address of the
// target to look at. Phase 0 must run first for a view, because it sets the point, stage and timer
// that later calls read.
void guest_view_camera_update(std::uint8_t* rdram, GuestCpuContext* ctx, std::int16_t phase, std::uint32_t v,
                              std::uint32_t p, std::uint32_t m) {
    const std::uint32_t w = view_index(rdram, v);
    const std::uint32_t point_address = g_flyin_camera_point.address + kVec3Bytes * w;
    const std::uint32_t stage_address = g_flyin_camera_stage.address + 2 * w;
    const std::uint32_t timer_address = g_flyin_camera_timer.address + 4 * w;
    const std::uint32_t view = view_record(w);
    if (phase == 0) {
        const Vec3 start = read_vec3(rdram, p);
        write_vec3(rdram, point_address, start);
        write_vec3(rdram, view + view_field::kEye, start);
        write_s16(rdram, stage_address, kStageBehind);
        write_f32(rdram, timer_address, 0.0f);
        return;
    }
    const std::int16_t stage = mem_s16(rdram, stage_address);
    // The hand-over takes a call of its own, after the one that finished the chase stage. The
    // stage stays at 2 afterwards, so further calls repeat this branch until phase 0 starts the
    // fly-in again. In a demonstration the view is reset but the vehicle's camera modes are left
    // alone.
    if (stage == kStageHandOver) {
        guest_view_camera_reset(rdram, v);
        if ((mem_u32(rdram, g_game_mode.address) & kGameModeDemonstration) == 0) {
            const std::uint8_t mode = handed_over_mode(rdram, ctx, v);
            write_u8(rdram, v + vehicle::kCameraMode, mode);
            write_u8(rdram, v + vehicle::kReturnCameraMode, mode);
            // The sway mode starts from zeroed values for this view, not from what an earlier use
            // left there.
            if (mode == kCameraModeSway) clear_floats(rdram, g_camera_sway.address + kVec3Bytes * w, 3);
        }
        return;
    }
    // Any other stage value returns here, before it can index the stage length table.
    if (stage != kStageBehind && stage != kStageChase) return;

    const Vec3 start = read_vec3(rdram, point_address);
    const float length = mem_f32(rdram, cc::kFlyinStageLengths + 4 * static_cast<std::uint32_t>(stage));
    const float timer = mem_f32(rdram, timer_address);
    const Vec3 target = read_vec3(rdram, p);
    Vec3 goal{};
    // The goal is worked out anew on each call, so the glide ends at the vehicle's present place
    // even while it moves. Only x and z follow the forward axis; the height is a flat 5 above the
    // vehicle. At (100, 0, 0) facing (1, 0, 0) the goal is (60, 5, 0).
    if (stage == kStageBehind) {
        const Vec3 position = read_vec3(rdram, v + vehicle::kPosition);
        const Vec3 forward = read_vec3(rdram, v + vehicle::kForwardAxis);
        goal = {position.x - kBehindDistance * forward.x, position.y + kBehindHeight,
                position.z - kBehindDistance * forward.z};
    } else {
        const Vec3 offset = guest_camera_chase_offset(rdram, ctx, v, mem_f32(rdram, g_camera_distance.address + 4 * w),
                                                      mem_f32(rdram, g_camera_height.address + 4 * w));
        goal = vec3_add(target, offset);
    }
    // Straight-line movement by the share of the stage that has passed: with a timer of 0.5 and a
    // length of 2, the camera has covered a quarter of the way from start to goal.
    const Vec3 moved{(goal.x - start.x) * timer / length, (goal.y - start.y) * timer / length,
                     (goal.z - start.z) * timer / length};
    write_f32(rdram, g_camera_lag_base.address + 4 * w, 0.0f);
    // The follow call takes an offset from the target, not a world position, so the target is
    // subtracted from the interpolated point.
    guest_view_camera_follow(
        rdram, ctx, v, p, m,
        {start.x + moved.x - target.x, start.y + moved.y - target.y, start.z + moved.z - target.z});
    // Offset 4 is the y of the stored eye. The lift is added to the value in the view record, so
    // it has to come after the follow call.
    const std::uint32_t eye_height = view + view_field::kEye + 4;
    write_f32(rdram, eye_height, mem_f32(rdram, eye_height) + kEyeLift);

    // The timer advances after it is used, so the first call of a stage draws timer 0. Time beyond
    // the stage length is dropped: a timer of 1.99 plus 0.03 against a length of 2 starts the next
    // stage at 0, not 0.02.
    const float next = timer + mem_f32(rdram, g_frame_seconds.address);
    if (next >= length) {
        write_s16(rdram, stage_address, static_cast<std::int16_t>(stage + 1));
        write_f32(rdram, timer_address, 0.0f);
        // The next stage starts from the eye as it now stands, lift included, so its start point
        // is the place last reached and not the old stage's goal.
        write_vec3(rdram, point_address, read_vec3(rdram, view + view_field::kEye));
    } else {
        write_f32(rdram, timer_address, next);
    }
}

void guest_camera_mode_orbit(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t p,
                             std::uint32_t m) {
    const std::uint32_t k = mem_u8(rdram, v + vehicle::kOwnIndex);
    const std::uint32_t flag_address = g_vehicle_finished_flags.address + k;
    const std::uint32_t elapsed_address = g_vehicle_finish_elapsed.address + 4 * k;
    const float clock = mem_f32(rdram, g_race_clock.address);
    // While turning, the elapsed slot holds the time that the ten seconds count from; on stopping
    // it is overwritten with the clock of that moment. With 62.0 stored, a clock of 72.0 still
    // turns and 72.1 stops. The flag changes to 2 in the same step, so this happens once.
    if (mem_u8(rdram, flag_address) == kFinishedTurning && mem_f32(rdram, elapsed_address) + kOrbitStopAfter < clock) {
        write_f32(rdram, elapsed_address, clock);
        write_u8(rdram, flag_address, kFinishedStopped);
    }
    const bool stopped = mem_u8(rdram, flag_address) == kFinishedStopped;
    // Once stopped, the stored time replaces the running clock, which holds the angle still from
    // then on.
    const float seconds = stopped ? mem_f32(rdram, elapsed_address) : clock;
    const std::uint32_t factors = stopped ? cc::kOrbitStoppedFactors : cc::kOrbitTurningFactors;
    // The conversion goes through 64 bits and keeps the low 32, so the remainder is from 0 to 5999
    // for a negative clock too. A clock of 62.5 seconds gives 62500 and a phase of 2500.
    const auto ms = static_cast<std::uint32_t>(
        runtime::guest_convert_to_s64(seconds * 1000.0f, runtime::GuestRoundingMode::TowardZero));
    const auto phase = static_cast<float>(ms % kOrbitPeriodMs);
    const float angle = mem_f32(rdram, factors + 4) * (mem_f32(rdram, factors) * phase);
    const Vec3 offset{kOrbitRadius * guest_cosf(rdram, angle), kOrbitHeight, kOrbitRadius * guest_sinf(rdram, angle)};
    write_f32(rdram, g_camera_lag_base.address + 4 * view_index(rdram, v), 0.0f);
    guest_view_camera_follow(rdram, ctx, v, p, m, offset);
}

// Phases 0 and 1 only store the point found at p, and the phase number itself becomes the zoom
// flag. Any other phase reads p as the target and aims the camera from the stored point.
void guest_camera_mode_fixed_point(std::uint8_t* rdram, GuestCpuContext* ctx, std::int16_t phase, std::uint32_t v,
                                   std::uint32_t p, std::uint32_t m) {
    const std::uint32_t w = view_index(rdram, v);
    const std::uint32_t point_address = g_fixed_camera_point.address + kVec3Bytes * w;
    if (phase == 0 || phase == 1) {
        write_u8(rdram, g_fixed_camera_zoom.address + w, static_cast<std::uint8_t>(phase));
        write_vec3(rdram, point_address, read_vec3(rdram, p));
        return;
    }
    const Vec3 point = read_vec3(rdram, point_address);
    const Vec3 target = read_vec3(rdram, p);
    Vec3 d{point.x - target.x, point.y - target.y, point.z - target.z};
    write_f32(rdram, g_camera_lag_base.address + 4 * w, 0.0f);
    const float length = vec3_value_length(d);
    // Zooming shortens or lengthens the offset without turning it, so the camera stays on the line
    // between target and point. The length test keeps the division away from zero when the two
    // coincide.
    if (mem_u8(rdram, g_fixed_camera_zoom.address + w) != 0 && length != 0.0f) {
        const float keep = kZoomNear + mem_f32(rdram, cc::kFixedZoomFactor) * (length - kZoomAt);
        d = {d.x * keep / length, d.y * keep / length, d.z * keep / length};
    }
    guest_view_camera_follow(rdram, ctx, v, p, m, d);
}

// Chooses a point ahead of the vehicle and hands it to the fixed-point mode as a phase 0 or 1
// call. The camera itself is not moved until that mode is next run with another phase.
void guest_camera_fixed_point_pick(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    // Higher readouts look further along the route. The loop includes its upper bound, so it takes
    // one step more than this value: a readout of 0 gives 4 and five steps, 128 gives 6 and seven
    // steps. Below -256 the value is negative and the vehicle's own entry is used.
    const std::int32_t ahead = (mem_s16(rdram, v + vehicle::kWheelReadout) >> 6) + 4;
    const std::int16_t route = mem_s16(rdram, v + vehicle::kDriverRoute);
    std::int16_t entry = mem_s16(rdram, v + vehicle::kDriverRouteNode);
    if (ahead >= 0) {
        for (std::int32_t i = 0; i <= ahead; ++i) entry = next_entry(rdram, ctx, entry, route);
    }
    const Vec3 base = route_entry(rdram, route, entry);

    const std::int8_t track = runtime::mem_s8(rdram, g_current_track.address);
    // A negative track number must not index the table; it is treated like a track without a list,
    // which leads to the random point below.
    const std::uint32_t list =
        track >= 0 ? mem_u32(rdram, cc::kTrackCameraPoints + 4 * static_cast<std::uint32_t>(track)) : 0;
    if (list != 0) {
        const float end = mem_f32(rdram, cc::kCameraPointsEnd);
        for (std::uint32_t i = 0; i < kMostCameraPoints; ++i) {
            const std::uint32_t entry_address = list + kCameraPointSize * i;
            // The remaining guest memory is checked before each record is read, so a list that
            // runs to the end of memory stops the search.
            if (runtime::guest_ram_bytes_from(entry_address) < kCameraPointSize) break;
            const Vec3 point = read_vec3(rdram, entry_address + 4);
            // The end of the list is marked in the y field, by exact equality with the stored
            // constant.
            if (point.y == end) break;
            const float dx = point.x - base.x;
            const float dz = point.z - base.z;
            // Distance is measured on the ground plane only, and the first point within 200 is
            // taken, not the nearest, so the order of the list decides.
            if (guest_sqrtf(dx * dx + dz * dz) <= kPointReach) {
                // The mode reads its point through a guest address, so the point is placed on the
                // guest stack. The frame must outlive the call.
                GuestStackFrame frame(ctx, kVec3Bytes);
                write_vec3(rdram, frame.address(), point);
                guest_camera_mode_fixed_point(rdram, ctx, mem_u8(rdram, entry_address) != 0 ? 1 : 0, v, frame.address(),
                                              0);
                return;
            }
        }
    }
    // The height is 10 above the route entry plus a random part: r of 0 gives 10, r of 16384 gives
    // 15.
    const float r = static_cast<float>(guest_rand_step(rdram));
    GuestStackFrame frame(ctx, 2 * kVec3Bytes);
    write_vec3(rdram, frame.address(), {base.x, base.y + kRandomLift + kRandomLift * r / 32768.0f, base.z});
    write_vec3(rdram, frame.address(kVec3Bytes), base);
    // The probe gets the raised point and the route entry by address. The mode then reads the
    // first vector from the frame again, so the probe has to run before it and whatever is in that
    // slot afterwards becomes the camera point.
    GuestCall(rdram, ctx).u32(frame.address()).u32(frame.address(kVec3Bytes)).call(routine::track_segment_probe);
    guest_camera_mode_fixed_point(rdram, ctx, 0, v, frame.address(), 0);
}

void guest_camera_mode_path_rail(std::uint8_t* rdram, GuestCpuContext* ctx, std::int16_t phase, std::uint32_t v,
                                 std::uint32_t p, std::uint32_t m) {
    const std::uint32_t w = view_index(rdram, v);
    const std::uint32_t point_address = g_rail_camera_point.address + 2 * w;
    const std::uint32_t route_address = g_rail_camera_route.address + 2 * w;
    const std::uint32_t start_address = g_rail_camera_start.address + 4 * w;
    const std::uint32_t travelled_address = g_rail_camera_travelled.address + 4 * w;
    const float clock = mem_f32(rdram, g_race_clock.address);
    if (phase == 0) {
        // On phase 0, p addresses a single float holding the route entry to start from, not a
        // position. On other phases it addresses the target's position.
        write_s16(rdram, point_address,
                  static_cast<std::int16_t>(
                      runtime::guest_convert_to_s32(mem_f32(rdram, p), runtime::GuestRoundingMode::TowardZero)));
        // The route is stored with the view, so the rail stays on it even if the vehicle's own
        // route changes later.
        write_s16(rdram, route_address, mem_s16(rdram, v + vehicle::kDriverRoute));
        write_f32(rdram, start_address, clock);
        write_f32(rdram, travelled_address, 0.0f);
        return;
    }
    // If the race clock was set back below the start time, the start becomes 0 and the clock
    // itself counts as the time travelled.
    if (clock < mem_f32(rdram, start_address)) write_f32(rdram, start_address, 0.0f);
    const float rate = kRailBaseRate + mem_f32(rdram, cc::kRailSpeedFactor) *
                                           static_cast<float>(mem_s16(rdram, v + vehicle::kWheelReadout) >> 2);
    // The rate applies to the whole time since the start, and the segments already passed are
    // taken off. Three seconds at a rate of 100 with 250 travelled leaves 50 into the current
    // segment.
    float ahead = (clock - mem_f32(rdram, start_address)) * rate - mem_f32(rdram, travelled_address);
    const std::int16_t route = mem_s16(rdram, route_address);
    std::int16_t e = mem_s16(rdram, point_address);
    std::int16_t f = next_entry(rdram, ctx, e, route);
    Vec3 a = route_entry(rdram, route, e);
    Vec3 b = route_entry(rdram, route, f);
    float s = vec3_value_length({b.x - a.x, b.y - a.y, b.z - a.z});
    // Each segment that fits is used up and the progress saved at once, so the next call resumes
    // from there. With 50 left and segments of 30 and 40, the first is passed and the camera
    // stands 20 into the second, halfway. An exact fit moves on to the next segment.
    for (std::uint32_t step = 0; s <= ahead && step < kMostRailSteps; ++step) {
        write_f32(rdram, travelled_address, mem_f32(rdram, travelled_address) + s);
        write_s16(rdram, point_address, f);
        ahead = ahead - s;
        e = f;
        f = next_entry(rdram, ctx, e, route);
        a = b;
        b = route_entry(rdram, route, f);
        s = vec3_value_length({b.x - a.x, b.y - a.y, b.z - a.z});
    }
    const Vec3 camera{a.x + (b.x - a.x) * ahead / s, a.y + (b.y - a.y) * ahead / s + kRailHeight,
                      a.z + (b.z - a.z) * ahead / s};
    const Vec3 target = read_vec3(rdram, p);
    write_f32(rdram, g_camera_lag_base.address + 4 * w, 0.0f);
    guest_view_camera_follow(rdram, ctx, v, p, m, {camera.x - target.x, camera.y - target.y, camera.z - target.z});
}

// Here point addresses a position in path form, not three floats. The result 0 can mean main point
// 0, or that no point lay within the bound or the table did not fit in memory.
std::int16_t guest_main_path_point_nearest(const std::uint8_t* rdram, std::uint32_t point) {
    const PathPosition at = read_path_position(rdram, point);
    // Squared distances are compared, so the bound is a squared distance as well. A point must be
    // strictly closer to replace the best, which leaves the lowest index on a tie.
    float best = mem_f32(rdram, cc::kNearestPointBound);
    std::int16_t result = 0;
    const std::int32_t count = main_point_count(rdram);
    const std::uint32_t points = mem_u32(rdram, g_path_header_data.address + path_header::kMainPoints);
    if (runtime::guest_ram_bytes_from(points) < kPathPointSize * static_cast<std::uint32_t>(count)) return 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const PathPosition q = main_point(rdram, i);
        const float dx = static_cast<float>(q.x) - static_cast<float>(at.x);
        const float dy = static_cast<float>(q.y) - static_cast<float>(at.y);
        const float dz = static_cast<float>(q.z) - static_cast<float>(at.z);
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) {
            best = d2;
            result = static_cast<std::int16_t>(i);
        }
    }
    return result;
}

void view_camera_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The guest entry points from here on unpack the argument registers. The phase is cut to its
    // low 16 bits before it is tested.
    guest_view_camera_update(rdram, ctx, static_cast<std::int16_t>(arg_s32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1),
                             arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3));
}

void camera_mode_fixed_point(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_camera_mode_fixed_point(rdram, ctx, static_cast<std::int16_t>(arg_s32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1),
                                  arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3));
}

void camera_mode_path_rail(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_camera_mode_path_rail(rdram, ctx, static_cast<std::int16_t>(arg_s32(rdram, ctx, 0)), arg_u32(rdram, ctx, 1),
                                arg_u32(rdram, ctx, 2), arg_u32(rdram, ctx, 3));
}

void camera_mode_orbit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The orbit takes no phase, so its vehicle comes in argument 0, not argument 1 as in the other
    // modes.
    guest_camera_mode_orbit(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void camera_fixed_point_pick(std::uint8_t* rdram, GuestCpuContext* ctx) {
    guest_camera_fixed_point_pick(rdram, ctx, arg_u32(rdram, ctx, 0));
}

void main_path_point_nearest(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, guest_main_path_point_nearest(rdram, arg_u32(rdram, ctx, 0)));
}

namespace {
// The array size is written by hand and must match the rows: an extra row does not compile, while
// a missing one leaves an empty row at the end.
constexpr std::array<runtime::GuestFunctionRow, 6> kScriptedCameraRows{{
    {routine::view_camera_update, view_camera_update, 0},
    {routine::camera_mode_fixed_point, camera_mode_fixed_point, 0},
    {routine::camera_mode_path_rail, camera_mode_path_rail, 0},
    {routine::camera_mode_orbit, camera_mode_orbit, 0},
    {routine::camera_fixed_point_pick, camera_fixed_point_pick, 0},
    {routine::main_path_point_nearest, main_path_point_nearest, 0},
}};
}  // namespace

runtime::GuestFunctionRows scripted_camera_rows() { return kScriptedCameraRows; }

}  // namespace game
