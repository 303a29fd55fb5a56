// Where a vehicle is put: at the race start on the pose the race set-up prepared, shifted by
// its slot's offset and, in a rolling start, already moving; after a reset a stretch ahead of
// where it went off, further the faster that part of the track is and the longer the reset
// took, but never more than half the way to the finish on the last lap, so a reset cannot win
// a race. A player's vehicle on a track that allows it is instead dropped back where it stood,
// at most once every two seconds, unless the ground there forbids it.
//
// A reset placement does not move the vehicle: it arms the respawn flight from the published
// pose to the chosen target, blending the two orientations along the shorter of the two arcs.
#include "game/vehicle_simulation/vehicle_placement.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/ground_alignment.h"
#include "game/race_support/route_data.h"
#include "game/render/trigonometry.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/wheels.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/vehicle_simulation/race_record_parts.h"
#include "game/vehicle_simulation/vehicle_pose.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kStartOffsetRows = 12;
constexpr float kInPlaceSpacing = 2.0f;
constexpr float kInPlaceLift = 10.0f;
constexpr float kTargetLift = 3.0f;
constexpr float kDefaultBlendTime = 1.5f;
constexpr float kRouteSeconds = 20.0f;
constexpr std::int32_t kCutStartSpeed = 146;
constexpr std::int32_t kResetStartSpeed = 58;
constexpr std::uint16_t kNoInPlaceCell = 0x2000;
constexpr std::uint32_t kRollingStartModes = 0x8;
constexpr std::uint8_t kBlinkFull = 255;
// The ground query's work area.
constexpr std::uint32_t kGridWork = 64;

std::int32_t truncate(float value) {
    return runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
}

bool game_type_in(std::int32_t type, std::initializer_list<std::int32_t> types) {
    for (const std::int32_t t : types) {
        if (t == type) return true;
    }
    return false;
}

void copy_words(std::uint8_t* rdram, std::uint32_t from, std::uint32_t to, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) write_u32(rdram, to + 4 * i, mem_u32(rdram, from + 4 * i));
}

// The speed byte of entry `entry` of driving route `route`, -1 when there is no such entry.
std::int32_t route_speed(const std::uint8_t* rdram, std::int32_t route, std::int32_t entry) {
    if (route < 0 || route >= route_list::kRoutes || entry < 0 || entry >= route_entry_count(rdram, route)) return -1;
    const std::uint32_t at = route_entry_address(rdram, route, entry);
    if (runtime::guest_ram_bytes_from(at) < route_list::kNodeSize) return -1;
    return mem_u8(rdram, at + route_list::kNodeSpeed);
}

bool valid_record(const std::uint8_t* rdram, std::int32_t record) {
    return record >= 0 && record < route_record_count(rdram) && record < route_table::kMaxRecords;
}

std::int32_t anchor_of(const std::uint8_t* rdram, std::int32_t record, std::int32_t slot) {
    return valid_record(rdram, record) ? route_anchor(rdram, record, slot) : -1;
}

void start_offset_row(std::uint8_t* rdram, std::uint32_t r, std::int32_t row) {
    if (row < 0 || row >= static_cast<std::int32_t>(kStartOffsetRows)) {
        clear_floats(rdram, r + race::kStartOffset, 3);
        return;
    }
    copy_words(rdram, kStartOffsets + kVec3Bytes * static_cast<std::uint32_t>(row), r + race::kStartOffset, 3);
}

struct Placement {
    std::uint32_t r;
    std::uint32_t v_record;
    std::int32_t v;
    bool pathmode;
    std::int32_t game_type;
};

void start_placement(std::uint8_t* rdram, GuestCpuContext* ctx, const Placement& p) {
    const std::uint32_t r = p.r;
    copy_words(rdram, r + race::kReferencePosition, r + race::kFlightStartPosition, 3);
    guest_mat3_copy(rdram, r + race::kTargetOrientation, r + race::kFlightStartOrientation);
    const std::int32_t slot = mem_s16(rdram, r + race::kStartSlot);
    if (game_type_in(p.game_type, {4, 5, 6}) || !(p.pathmode || slot < 6)) {
        clear_floats(rdram, r + race::kStartOffset, 3);
    } else {
        start_offset_row(rdram, r, slot);
    }
    write_u16(rdram, r + race::kRespawnState, static_cast<std::uint16_t>(-1));
    GuestCall(rdram, ctx).u32(r).call(routine::vehicle_dynamics_reset);

    if ((mem_u32(rdram, g_game_mode.address) & kRollingStartModes) != 0) {
        const std::int32_t route = mem_s16(rdram, p.v_record + vehicle::kDriverRoute);
        const std::int32_t entry =
            anchor_of(rdram, mem_s16(rdram, r + race::kCurrentRoute), route_record::kFirstRouteSlot + route);
        const std::int32_t speed = route_speed(rdram, route, entry);
        if (speed >= 0) {
            const std::int32_t m =
                truncate(static_cast<float>(speed) * mem_f32(rdram, kRollingStartSpeedFactor) / 2.0f);
            write_u32(rdram, r + race::kStartSpeed, static_cast<std::uint32_t>(m));
            vehicle_roll_at(rdram, r, static_cast<float>(m));
        }
    }
    write_u16(rdram, r + race::kRunning, 1);
}

// The shorter arc: a quaternion and its negative are the same turn.
void shortest_arc(std::uint8_t* rdram, std::uint32_t from, std::uint32_t to) {
    float same = 0.0f;
    float opposite = 0.0f;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const float a = mem_f32(rdram, from + 4 * i);
        const float b = mem_f32(rdram, to + 4 * i);
        same += std::fabs(a + b);
        opposite += std::fabs(a - b);
    }
    if (same < opposite) {
        for (std::uint32_t i = 0; i < 4; ++i) write_f32(rdram, to + 4 * i, -mem_f32(rdram, to + 4 * i));
    }
}

void arm_flight(std::uint8_t* rdram, GuestCpuContext* ctx, const Placement& p) {
    const std::uint32_t r = p.r;
    guest_mat3_to_quat(rdram, r + race::kLiveOrientation, r + race::kPlacementQuaternion);
    guest_mat3_to_quat(rdram, r + race::kTargetOrientation, r + race::kTargetQuaternion);
    shortest_arc(rdram, r + race::kPlacementQuaternion, r + race::kTargetQuaternion);
    write_u16(rdram, r + race::kRespawnState, 0);
    guest_mat3_copy(rdram, r + race::kPublishedOrientation, r + race::kFlightStartOrientation);
    copy_words(rdram, r + race::kPublishedPosition, r + race::kFlightStartPosition, 3);
    const Vec3 velocity = read_vec3(rdram, r + race::kWorldVelocity);
    GuestCall(rdram, ctx).u32(r).call(routine::vehicle_dynamics_reset);
    write_vec3(rdram, r + race::kWorldVelocity, velocity);
    clear_floats(rdram, r + race::kCompressions, kWheels);
    for (std::uint32_t k = 0; k < kWheels; ++k) {
        write_f32(rdram, r + race::kSuspensionForces + 12 * k, 0.0f);
        write_u16(rdram, r + race::kSurfaceAttributes + 2 * k, 0);
        write_u16(rdram, p.v_record + vehicle::kSurfaceAttributes + 2 * k, 0);
    }
    write_u8(rdram, r + race::kTipped, 0);
    write_u8(rdram, r + race::kBumpLevel, 0);
    write_u8(rdram, r + race::kSeenBumpLevel, 0);
    write_u8(rdram, p.v_record + vehicle::kResetPlaced, 1);
}

void clear_in_flight_flag(std::uint8_t* rdram, std::uint32_t r) {
    write_u32(rdram, r + race::kFlags, mem_u32(rdram, r + race::kFlags) & ~race::kFlagInFlight);
}

void ground_align(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r, std::int32_t kind, std::int32_t index,
                  std::int32_t section) {
    const std::uint64_t s0 = ctx->r[runtime::kS0];
    ctx->r[runtime::kS0] = r + race::kTargetOrientation;
    ctx->r[runtime::kT0] = r;
    GuestCall(rdram, ctx).s32(kind).s32(index).s32(section).call(routine::vehicle_ground_align);
    ctx->r[runtime::kS0] = s0;
}

// Dropped back where it stood, turned to its own heading over the ground there. False when the
// ground forbids it.
bool place_in_place(std::uint8_t* rdram, GuestCpuContext* ctx, const Placement& p) {
    const std::uint32_t r = p.r;
    copy_words(rdram, r + race::kLivePosition, r + race::kTargetPosition, 3);
    write_u32(rdram, r + race::kStartSpeed, 0);
    const float heading = -matrix_heading(rdram, ctx, r + race::kPublishedOrientation);
    runtime::GuestStackFrame work(ctx, kGridWork);
    const std::uint32_t cell = GuestCall(rdram, ctx)
                                   .u32(r + race::kTargetPosition)
                                   .u32(work.address())
                                   .u32(r + race::kTargetOrientation)
                                   .call(routine::track_grid_query);
    float angle = heading;
    if (cell == 0) {
        guest_mat3_copy(rdram, kIdentityMatrix, r + race::kTargetOrientation);
    } else if ((mem_u16(rdram, cell) & kNoInPlaceCell) != 0) {
        return false;
    } else {
        angle = heading + matrix_heading(rdram, ctx, r + race::kTargetOrientation);
    }
    rotate_matrix_y(rdram, -guest_sinf(rdram, angle), guest_cosf(rdram, angle), r + race::kTargetOrientation);
    clear_in_flight_flag(rdram, r);
    write_u8(rdram, r + race::kCrashed, 0);
    write_f32(rdram, r + race::kTargetPosition + 4, mem_f32(rdram, r + race::kTargetPosition + 4) + kInPlaceLift);
    clear_floats(rdram, r + race::kStartOffset, 3);
    return true;
}

// The nearest entry of the vehicle's driving route within its current section.
std::int32_t nearest_route_entry(const std::uint8_t* rdram, std::uint32_t r, std::int32_t route) {
    const std::int32_t from = anchor_of(rdram, mem_s16(rdram, r + race::kCurrentRoute), 1 + route);
    const std::int32_t next_record = mem_s16(rdram, r + race::kNextRoute);
    const std::int32_t count = route_entry_count(rdram, route);
    std::int32_t to = anchor_of(rdram, next_record, 1 + route);
    if (next_record < mem_s16(rdram, r + race::kCurrentRoute)) to = count;
    to = std::min(to, count);
    const Vec3 reference = read_vec3(rdram, r + race::kReferencePosition);
    float best = mem_f32(rdram, kRouteNodeReach);
    std::int32_t found = 0;
    for (std::int32_t k = std::max(from, 0); k < to; ++k) {
        const PathPosition point = read_path_position(rdram, route_entry_address(rdram, route, k));
        const float dx = static_cast<float>(point.x) - reference.x;
        const float dy = static_cast<float>(point.y) - reference.y;
        const float dz = static_cast<float>(point.z) - reference.z;
        const float e = dx * dx + dy * dy + dz * dz;
        if (e < best) {
            best = e;
            found = k;
        }
    }
    return found;
}

PathPosition point_at(const std::uint8_t* rdram, bool pathmode, std::int32_t section, std::int32_t index) {
    if (section < 0) return main_point(rdram, index);
    if (pathmode) return node_point(rdram, section, index);
    return read_path_position(rdram, route_entry_address(rdram, section, index));
}

void lift_onto(std::uint8_t* rdram, std::uint32_t r, const PathPosition& point) {
    write_vec3(rdram, r + race::kTargetPosition,
               {static_cast<float>(point.x), static_cast<float>(point.y) + kTargetLift, static_cast<float>(point.z)});
}

bool beyond_next_gate(const std::uint8_t* rdram, std::uint32_t r, const Placement& p, std::int32_t section,
                      std::int32_t index) {
    const std::int32_t current = mem_s16(rdram, r + race::kCurrentRoute);
    const std::int32_t next = mem_s16(rdram, r + race::kNextRoute);
    if (p.pathmode && section >= 0) {
        if (game_type_in(p.game_type, {1, 4, 6})) return false;
        const std::int32_t a = anchor_of(rdram, next, route_record::kFirstNodeSlot + section);
        return a >= 0 && index >= a;
    }
    if (p.pathmode && game_type_in(p.game_type, {4, 6})) return false;
    const std::int32_t slot = p.pathmode ? route_record::kMainSlot : route_record::kFirstRouteSlot + section;
    if (next < current) return index < anchor_of(rdram, current, slot);
    if (current < next) return index >= anchor_of(rdram, next, slot);
    return false;
}

// Along the route or path; a detached path node under the restart point takes the vehicle as
// it is, with no distance ahead.
void route_placement(std::uint8_t* rdram, GuestCpuContext* ctx, const Placement& p) {
    const std::uint32_t r = p.r;
    const float factor =
        mem_f32(rdram, kResetDistanceFactors + (mem_u8(rdram, p.v_record + vehicle::kSettledLatchB) != 0 ? 0 : 4));
    write_u8(rdram, r + race::kSettledLatchA, 0);
    write_u8(rdram, p.v_record + vehicle::kSettledLatchA, 0);
    write_u8(rdram, r + race::kSettledLatchB, 0);
    write_u8(rdram, p.v_record + vehicle::kSettledLatchB, 0);
    write_u8(rdram, p.v_record + vehicle::kBlinkPhase, kBlinkFull);
    write_u8(rdram, p.v_record + vehicle::kBlinkFramesLeft, kBlinkFull);
    write_f32(rdram, p.v_record + vehicle::kBlinkStartClock, mem_f32(rdram, r + race::kLastStepClock));
    write_u8(rdram, r + race::kRoutePlaced, 1);

    std::int32_t section = 0;
    std::int32_t index = 0;
    if (!p.pathmode) {
        section = mem_s16(rdram, p.v_record + vehicle::kDriverRoute);
        if (section < 0 || section >= route_list::kRoutes) section = 0;
        index = nearest_route_entry(rdram, r, section);
        GuestCall(rdram, ctx).u32(r).u32(static_cast<std::uint16_t>(index)).call(routine::vehicle_route_reset);
    } else {
        runtime::GuestStackFrame found(ctx, 8);
        const std::uint64_t saved[3] = {ctx->r[runtime::kS0], ctx->r[runtime::kS2], ctx->r[runtime::kS3]};
        ctx->r[runtime::kS0] = r;
        ctx->r[runtime::kS2] = found.address();
        ctx->r[runtime::kS3] = found.address(4);
        GuestCall(rdram, ctx).call(routine::vehicle_route_restart);
        ctx->r[runtime::kS0] = saved[0];
        ctx->r[runtime::kS2] = saved[1];
        ctx->r[runtime::kS3] = saved[2];
        section = mem_s32(rdram, found.address());
        index = mem_s32(rdram, found.address(4));
        if (section >= 0 && section < path_node_count(rdram) &&
            mem_u8(rdram, path_node_address(rdram, section) + path_node::kKind) == path_node::kKindDetached) {
            lift_onto(rdram, r, node_point(rdram, section, index));
            write_u32(rdram, r + race::kStartSpeed, 0);
            ground_align(rdram, ctx, r, 1, index, section);
            write_u8(rdram, r + race::kCrashed, 0);
            clear_floats(rdram, r + race::kStartOffset, 3);
            clear_in_flight_flag(rdram, r);
            return;
        }
    }

    write_f32(rdram, r + race::kFlightClock, mem_f32(rdram, r + race::kLastStepClock));
    write_f32(rdram, g_respawn_blend_time.address,
              game_type_in(p.game_type, {0, 1, 2, 3, 5}) ? mem_f32(rdram, kRaceBlendTime) : kDefaultBlendTime);
    const float taken = mem_f32(rdram, g_respawn_blend_time.address) +
                        (mem_f32(rdram, r + race::kFlightClock) - mem_f32(rdram, r + race::kResetClock));

    std::int32_t speed = 0;
    if (!game_type_in(p.game_type, {1, 4, 5, 6}) && mem_u8(rdram, g_respawn_in_place_enabled.address) == 0) {
        speed = mem_s32(rdram, r + race::kStartSpeed);
        if (speed < 0) {
            speed = 1;
        } else if (!p.pathmode) {
            speed = truncate(static_cast<float>(std::max(route_speed(rdram, section, index), 0)) *
                             mem_f32(rdram, kRouteSpeedFactor));
        } else {
            runtime::GuestStackFrame point(ctx, 8);
            const PathPosition at = point_at(rdram, true, section, index);
            write_u16(rdram, point.address(), static_cast<std::uint16_t>(at.x));
            write_u16(rdram, point.address(2), static_cast<std::uint16_t>(at.y));
            write_u16(rdram, point.address(4), static_cast<std::uint16_t>(at.z));
            const auto nearest = static_cast<std::int32_t>(
                GuestCall(rdram, ctx).u32(point.address()).u32(0).call(routine::point_list_nearest));
            speed = truncate(mem_f32(rdram, kPathSpeedFactor) *
                             static_cast<float>(std::max(route_speed(rdram, 0, nearest), 0)));
        }
        if (static_cast<float>(speed) > mem_f32(rdram, kStartSpeedCut)) speed = kCutStartSpeed;
    }
    write_u32(rdram, r + race::kStartSpeed, static_cast<std::uint32_t>(speed));

    std::int32_t distance = truncate(factor * static_cast<float>(speed) * taken / kRouteSeconds);
    const std::int32_t next = mem_s16(rdram, r + race::kNextRoute);
    if (next == mem_s16(rdram, g_route_table_data.address + route_table::kLapLine) &&
        mem_s8(rdram, r + race::kLaps) + 1 == mem_s16(rdram, g_race_laps.address) &&
        !game_type_in(p.game_type, {1, 4, 5, 6})) {
        const auto gap = static_cast<std::int32_t>(
            GuestCall(rdram, ctx).s32(p.pathmode).s32(section).s32(index).s32(next).call(routine::route_gap_compute));
        distance = std::min(distance, gap / 2);
    }

    runtime::GuestStackFrame ahead(ctx, 8);
    GuestCall(rdram, ctx)
        .s32(p.pathmode)
        .s32(section)
        .s32(index)
        .s32(distance)
        .u32(ahead.address())
        .u32(ahead.address(4))
        .call(routine::path_offset_locate);
    const std::int32_t target_section = mem_s32(rdram, ahead.address());
    const std::int32_t target_index = mem_s32(rdram, ahead.address(4));
    lift_onto(rdram, r, point_at(rdram, p.pathmode, p.pathmode ? target_section : section, target_index));

    if (beyond_next_gate(rdram, r, p, p.pathmode ? target_section : section, target_index) &&
        GuestCall(rdram, ctx).call(routine::frame_timer_expired) != 1) {
        GuestCall(rdram, ctx)
            .u32(r)
            .u32(mem_u32(rdram, r + race::kLastStepClock))
            .call(routine::vehicle_checkpoint_update);
    }
    if (!game_type_in(p.game_type, {1, 4, 5, 6})) write_u32(rdram, r + race::kStartSpeed, kResetStartSpeed);
    ground_align(rdram, ctx, r, p.pathmode, target_index, p.pathmode ? target_section : section);

    const std::int32_t row = p.game_type == 2 ? 6 : 6 + p.v;
    start_offset_row(rdram, r, row);
    if (!game_type_in(p.game_type, {4, 5, 6}) && mem_u8(rdram, g_respawn_in_place_enabled.address) == 0) {
        runtime::GuestStackFrame offset(ctx, kVec3Bytes);
        guest_vec3_mul_mat3(rdram, r + race::kStartOffset, offset.address(), r + race::kTargetOrientation);
        write_vec3(rdram, r + race::kTargetPosition,
                   vec3_add(read_vec3(rdram, r + race::kTargetPosition), read_vec3(rdram, offset.address())));
    }
    clear_floats(rdram, r + race::kStartOffset, 3);
}

}  // namespace

void vehicle_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t r = runtime::arg_u32(rdram, ctx, 0);
    const std::int32_t v = mem_s16(rdram, r + race::kVehicleNumber);
    if (v < 0 || v >= static_cast<std::int32_t>(kVehicleCount)) return;
    const Placement p{r, vehicle_record(static_cast<std::uint32_t>(v)), v,
                      mem_u8(rdram, model_entry_address(static_cast<std::uint32_t>(v)) + model_entry::kDriverSlot) ==
                          model_entry::kPlayer,
                      mem_s32(rdram, g_game_type.address)};
    const bool eliminating = mem_u8(rdram, g_reset_eliminates.address) != 0;
    if (eliminating && mem_f32(rdram, r + race::kResetClock) != 0.0f && mem_u8(rdram, r + race::kResetIssued) == 0) {
        return;
    }
    write_u8(rdram, r + race::kResetIssued, 0);
    const std::uint32_t last = g_last_in_place_respawn.address + 4 * static_cast<std::uint32_t>(v);
    const float clock = mem_f32(rdram, r + race::kLastStepClock);
    if (p.pathmode && mem_f32(rdram, last) > clock) write_f32(rdram, last, 0.0f);
    const bool in_place = p.pathmode && mem_u8(rdram, r + race::kNoInPlaceRespawn) == 0 &&
                          mem_u8(rdram, g_respawn_in_place_enabled.address) != 0 &&
                          clock > mem_f32(rdram, last) + kInPlaceSpacing && !eliminating;
    if (in_place) write_f32(rdram, last, clock);
    write_u8(rdram, r + race::kNoInPlaceRespawn, 0);

    if (mem_f32(rdram, r + race::kResetClock) == 0.0f) {
        start_placement(rdram, ctx, p);
        return;
    }
    if (!in_place || !place_in_place(rdram, ctx, p)) route_placement(rdram, ctx, p);
    arm_flight(rdram, ctx, p);
}

namespace {

constexpr runtime::GuestFunctionRow kVehiclePlacementRows[] = {
    {routine::vehicle_place, vehicle_place, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_placement_rows() { return kVehiclePlacementRows; }

}  // namespace game
