// A vehicle is put back on the track when it has fallen below the world, when it has been slow
// for six seconds while it should be driving (twelve while its player holds a patience
// button), at once when its computer driver reports itself stuck, and after a short hold when
// it crashed. Nothing is timed during the first five seconds of a race, and nothing is judged
// stuck once the players have finished. A fall ends the frame's watch: one reset per frame.
//
// A player who stops gaining progress for two seconds is shown which way the track goes: the
// direction, in the vehicle's frame, to the path point five steps ahead of where it is.
#include "game/vehicle_simulation/reset_watch.h"

#include <algorithm>

#include "game/core_services/arctangent.h"
#include "game/core_services/player_records.h"
#include "game/core_services/vec3_values.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_records.h"
#include "game/race_support/path_walking.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr float kWatchFrom = 5.0f;
// Compared with the second position coordinate, the height.
constexpr float kFallHeight = -190.0f;
constexpr float kFastEnough = 25.0f;
constexpr float kStuckSeconds = 6.0f;
constexpr float kNoProgressSeconds = 2.0f;
constexpr float kHoldSeconds = 3.5f;
constexpr float kArenaHoldSeconds = 2.25f;
constexpr std::int32_t kStepsAhead = 5;
constexpr std::uint32_t kRaceModes = 0x8 | 0x400000;
constexpr std::int32_t kGameTypeOne = 1;
// Stages of kResetStage, with 0 for no reset under way. A crash goes from 0 through held to put
// back, while a stuck vehicle goes straight to put back.
constexpr std::uint8_t kHeld = 1;
constexpr std::uint8_t kPutBack = 2;
constexpr std::uint8_t kHeldMark = 255;
constexpr std::int16_t kNoRespawn = -1;

bool valid(std::int32_t v) { return v >= 0 && v < static_cast<std::int32_t>(kVehicleCount); }

// True only when no reset, crash or respawn is in progress and the vehicle has settled. The latch
// read here is the one in the race record; the blink code reads a separate one in the vehicle
// record.
bool ready(const std::uint8_t* rdram, std::uint32_t v) {
    const std::uint32_t r = vehicle_race_record(v);
    return mem_u8(rdram, vehicle_record(v) + vehicle::kResetStage) == 0 && mem_u8(rdram, r + race::kCrashed) == 0 &&
           mem_s16(rdram, r + race::kRespawnState) == kNoRespawn && mem_u8(rdram, r + race::kSettledLatchB) != 0 &&
           mem_u8(rdram, r + race::kRoutePlaced) == 0;
}

void locate_for_reset(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t r) {
    GuestCall(rdram, ctx).u32(2).u32(r).call(routine::vehicle_route_locate);
}

// Finds the place on the route first, then sets the stage. The non-zero stage makes ready() fail,
// so the watch does not issue the same reset again next frame, and the cleared clock makes a later
// stuck period start from zero.
void put_back(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    const std::uint32_t r = vehicle_race_record(v);
    locate_for_reset(rdram, ctx, r);
    write_u8(rdram, vehicle_record(v) + vehicle::kResetStage, kPutBack);
    // As a signed byte this is -1, which the fall check does not accept, as it wants state 0.
    write_u8(rdram, vehicle_record(v) + vehicle::kState, 0xFF);
    write_f32(rdram, r + race::kStuckClock, 0.0f);
    write_u8(rdram, r + race::kResetIssued, 1);
}

// The player driving vehicle v holds a patience button.
bool patient(const std::uint8_t* rdram, std::uint32_t v) {
    // Looks through all four player records, and the first one that names the vehicle decides. A
    // vehicle no player record names, such as a computer's, gets no extra time.
    for (std::uint32_t p = 0; p < kPlayerRecordCount; ++p) {
        const std::uint32_t player = player_record(p);
        if (mem_u8(rdram, player + player_field::kIndex) != v) continue;
        return (mem_u32(rdram, player + player_field::kHeld) &
                mem_u32(rdram, player + player_field::kPatienceButtons)) != 0;
    }
    return false;
}

// One true condition is enough to excuse the vehicle. The pace test is a negated greater-than, so
// a desired speed equal to the threshold also counts as not trying to drive.
bool not_timed(const std::uint8_t* rdram, std::uint32_t v, std::uint32_t r) {
    return mem_s32(rdram, g_game_type.address) == kGameTypeOne || mem_u8(rdram, g_cheat_no_auto_reset.address) != 0 ||
           mem_u8(rdram, g_players_finished.address) != 0 || mem_u8(rdram, g_controls_frozen.address) != 0 ||
           mem_s8(rdram, vehicle_record(v) + vehicle::kFinished) == 1 || !ready(rdram, v) ||
           !(mem_f32(rdram, r + race::kDesiredSpeed) > mem_f32(rdram, kStuckPaceThreshold)) ||
           (mem_f32(rdram, r + race::kSpeed) >= kFastEnough && runtime::mem_u16(rdram, r + race::kDriverStuck) == 0);
}

// False when a fall reset ends the frame's watch.
bool watch_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    const std::uint32_t r = vehicle_race_record(v);
    const std::uint32_t vr = vehicle_record(v);
    // Tested before game type and game mode, so falls are handled in all of them. The stage and
    // respawn conditions keep a vehicle whose reset is already running from being reset again.
    if (mem_f32(rdram, vr + vehicle::kPosition + 4) < kFallHeight && mem_s8(rdram, vr + vehicle::kState) == 0 &&
        mem_u8(rdram, vr + vehicle::kResetStage) == 0 && mem_s16(rdram, r + race::kRespawnState) == kNoRespawn) {
        write_u8(rdram, r + race::kResetIssued, 1);
        GuestCall(rdram, ctx).u32(v).u32(0).call(routine::vehicle_reset_to_track);
        // The caller stops at once, so the vehicles behind this one in the list and the players'
        // direction wait for the next frame.
        return false;
    }
    const std::int32_t type = mem_s32(rdram, g_game_type.address);
    // These game types have the fall check only.
    if (type == 4 || type == 5 || type == kGameTypeSides) return true;
    if ((mem_u32(rdram, g_game_mode.address) & kRaceModes) == 0 || not_timed(rdram, v, r)) {
        // Clearing the clock makes the stuck time count only when unbroken: five slow seconds
        // followed by one frame at speed 25 start it over.
        write_f32(rdram, r + race::kStuckClock, 0.0f);
        return true;
    }
    // Comes after not_timed, so a stuck report is ignored too once the players have finished,
    // while controls are frozen or during a running reset.
    if (runtime::mem_u16(rdram, r + race::kDriverStuck) != 0) {
        put_back(rdram, ctx, v);
        return true;
    }
    const float clock = mem_f32(rdram, r + race::kLastStepClock);
    const float since = mem_f32(rdram, r + race::kStuckClock);
    // Zero means the clock is not running; the first slow frame only stores the start time.
    if (since == 0.0f) {
        write_f32(rdram, r + race::kStuckClock, clock);
    } else if (clock - since > kStuckSeconds * (patient(rdram, v) ? 2.0f : 1.0f)) {
        put_back(rdram, ctx, v);
    }
    return true;
}

// Works on the best progress so far, not on the last frame's. After a best of 100, backing up to
// 80 and returning to 90 still counts as no progress.
void direction_to_track(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v) {
    const std::uint32_t vr = vehicle_record(v);
    const std::uint32_t r = vehicle_race_record(v);
    const float progress = mem_f32(rdram, vr + vehicle::kProgress);
    if (progress > mem_f32(rdram, vr + vehicle::kBestProgress)) {
        write_f32(rdram, vr + vehicle::kNoProgressClock, 0.0f);
        write_f32(rdram, vr + vehicle::kBestProgress, progress);
        write_f32(rdram, vr + vehicle::kTrackDirection, 0.0f);
        return;
    }
    // A vehicle being reset gets its full two seconds again afterwards, because the clock is
    // cleared for as long as it is not ready.
    if (!ready(rdram, v)) {
        write_f32(rdram, vr + vehicle::kNoProgressClock, 0.0f);
        write_f32(rdram, vr + vehicle::kTrackDirection, 0.0f);
        return;
    }
    const float clock = mem_f32(rdram, r + race::kLastStepClock);
    const float since = mem_f32(rdram, vr + vehicle::kNoProgressClock);
    if (since == 0.0f) {
        write_f32(rdram, vr + vehicle::kNoProgressClock, clock);
        return;
    }
    // The clock keeps running after the two seconds, so from then on the direction is worked out
    // anew each frame until progress is gained or the vehicle is no longer ready.
    if (!(clock - since > kNoProgressSeconds)) return;
    PathStep at{mem_s16(rdram, vr + vehicle::kTrackedNode), mem_s16(rdram, vr + vehicle::kTrackedPoint)};
    // Each step may change the node as well as the point, so the choice between main path and node
    // is made only after the last one.
    for (std::int32_t k = 0; k < kStepsAhead; ++k) at = path_step(rdram, at.node, at.point);
    const PathPosition point = at.node < 0 ? main_point(rdram, at.point) : node_point(rdram, at.node, at.point);
    const Vec3 position = read_vec3(rdram, vr + vehicle::kPosition);
    // The transform takes guest addresses, so the offset and its result need room in guest memory:
    // the first vector is the offset in world axes, the second the same offset in the vehicle's
    // axes.
    runtime::GuestStackFrame scratch(ctx, 2 * kVec3Bytes);
    write_vec3(rdram, scratch.address(),
               {static_cast<float>(point.x) - position.x, static_cast<float>(point.y) - position.y,
                static_cast<float>(point.z) - position.z});
    guest_vec3_transform_mat3(rdram, scratch.address(), scratch.address(kVec3Bytes), vr + vehicle::kOrientation);
    const Vec3 local = read_vec3(rdram, scratch.address(kVec3Bytes));
    // The angle is taken from the vehicle's z axis towards its x axis: a local offset with x = 1
    // and z = 1 gives a quarter of pi, one with x = 0 and z = -1 gives pi.
    write_f32(rdram, vr + vehicle::kTrackDirection, guest_atan2f(rdram, local.x, local.z));
}

// Changes the blink bit in the race record's flags and leaves the other bits as they are.
void set_blink(std::uint8_t* rdram, std::uint32_t r, bool on) {
    const std::uint32_t flags = mem_u32(rdram, r + race::kFlags);
    write_u32(rdram, r + race::kFlags, on ? flags | race::kFlagBlink : flags & ~race::kFlagBlink);
}

}  // namespace

void vehicle_ready_test(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the low 16 bits count, as a signed number: 0xFFFF becomes -1, fails the range check and
    // returns 0.
    const std::int32_t v = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    runtime::return_s32(ctx, valid(v) && ready(rdram, static_cast<std::uint32_t>(v)) ? 1 : 0);
}

void vehicles_reset_watch(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_f32(rdram, g_race_clock.address) < kWatchFrom) {
        // Goes through every record, whether racing or not, so no start time from an earlier race
        // is left when the watch begins. Falls are not checked in these seconds either.
        for (std::uint32_t v = 0; v < kVehicleCount; ++v) {
            write_f32(rdram, vehicle_record(v) + vehicle::kNoProgressClock, 0.0f);
            write_f32(rdram, vehicle_record(v) + vehicle::kTrackDirection, 0.0f);
            write_f32(rdram, vehicle_race_record(v) + race::kStuckClock, 0.0f);
        }
        return;
    }
    const std::int32_t records = std::clamp<std::int32_t>(mem_s8(rdram, g_race_record_count.address), 0,
                                                          static_cast<std::int32_t>(kVehicleCount));
    for (std::int32_t i = 0; i < records; ++i) {
        const std::int32_t v =
            mem_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(i)) + race::kVehicleNumber);
        if (!valid(v)) continue;
        const auto vehicle_index = static_cast<std::uint32_t>(v);
        // Only plain computers and entries whose driver byte is exactly kPlayer are watched. Other
        // values are passed over, even those above kPlayer that the grid set-up treats as
        // player-driven.
        const bool watched =
            mem_s16(rdram, vehicle_race_record(vehicle_index) + race::kPlainComputer) != 0 ||
            mem_u8(rdram, model_entry_address(vehicle_index) + model_entry::kDriverSlot) == model_entry::kPlayer;
        if (watched && !watch_vehicle(rdram, ctx, vehicle_index)) return;
    }
    const std::int32_t players = std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0,
                                                          static_cast<std::int32_t>(kPlayerRecordCount));
    for (std::int32_t p = 0; p < players; ++p) {
        const std::uint32_t v = mem_u8(rdram, player_record(static_cast<std::uint32_t>(p)) + player_field::kIndex);
        // The index is an unsigned byte, so the range check also drops a value such as 255.
        if (v < kVehicleCount) direction_to_track(rdram, ctx, v);
    }
}

// Takes a crashed vehicle from stage 0 to held and, after the wait, to put back. Stage 2 is left
// alone here.
void vehicle_reset_stage_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t index = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    if (!valid(index)) return;
    const auto v = static_cast<std::uint32_t>(index);
    const std::uint32_t vr = vehicle_record(v);
    const std::uint32_t r = vehicle_race_record(v);
    const std::uint8_t stage = mem_u8(rdram, vr + vehicle::kResetStage);
    if (stage == 0) {
        // A crash starts the hold only while the state is zero or negative.
        if (mem_s8(rdram, vr + vehicle::kState) > 0 || mem_u8(rdram, r + race::kCrashed) == 0) return;
        write_u8(rdram, vr + vehicle::kResetPlaced, kHeldMark);
        GuestCall(rdram, ctx).u32(2).u32(r).u32(0).call(routine::vehicle_route_locate);
        write_u8(rdram, vr + vehicle::kResetStage, kHeld);
        // The hold is measured on the vehicle's own step clock, so the start time has to come from
        // that same clock.
        write_f32(rdram, vr + vehicle::kResetStageClock, mem_f32(rdram, r + race::kLastStepClock));
    } else if (stage == kHeld) {
        const float wait = mem_s32(rdram, g_game_type.address) == kGameTypeSides ? kArenaHoldSeconds : kHoldSeconds;
        // With the start at 40.0 the stage changes once the clock is past 43.5, or past 42.25 in
        // the sides game.
        if (mem_f32(rdram, r + race::kLastStepClock) - mem_f32(rdram, vr + vehicle::kResetStageClock) > wait) {
            write_u8(rdram, vr + vehicle::kResetStage, kPutBack);
        }
    }
}

void vehicles_flash_update(std::uint8_t* rdram, GuestCpuContext*) {
    for (std::uint32_t v = 0; v < kVehicleCount; ++v) {
        const std::uint32_t r = vehicle_race_record(v);
        const std::uint32_t vr = vehicle_record(v);
        if (mem_s16(rdram, r + race::kActive) == 0 || mem_u8(rdram, vr + vehicle::kBlinking) == 0) continue;
        // Once the vehicle has settled the blink bit is cleared every frame, so it cannot stay lit
        // from an interrupted blink.
        if (mem_u8(rdram, vr + vehicle::kSettledLatchB) != 0) {
            set_blink(rdram, r, false);
            continue;
        }
        // The phase changes only when the counter drops below zero, so a stored value n lasts n +
        // 1 frames: 2 runs through 1 and 0 and ends at -1.
        const auto left = static_cast<std::int8_t>(mem_s8(rdram, vr + vehicle::kBlinkFramesLeft) - 1);
        write_u8(rdram, vr + vehicle::kBlinkFramesLeft, static_cast<std::uint8_t>(left));
        if (left >= 0) continue;
        // The phase may wrap from 127 to -128 without harm, since only odd or even matters and the
        // alternation carries on.
        const auto phase = static_cast<std::int8_t>(mem_s8(rdram, vr + vehicle::kBlinkPhase) + 1);
        write_u8(rdram, vr + vehicle::kBlinkPhase, static_cast<std::uint8_t>(phase));
        // Odd phases are dark and last one frame.
        if ((phase & 1) != 0) {
            write_u8(rdram, vr + vehicle::kBlinkFramesLeft, 0);
            set_blink(rdram, r, false);
            continue;
        }
        const std::int32_t t = runtime::guest_convert_to_s32(
            mem_f32(rdram, r + race::kLastStepClock) - mem_f32(rdram, vr + vehicle::kBlinkStartClock),
            runtime::GuestRoundingMode::TowardZero);
        // The blink gets faster with time: lit for three frames in the first two seconds, two
        // frames in the next two and one frame after that, each time followed by one dark frame.
        // Whole seconds count, so 1.9 is still 1.
        write_u8(rdram, vr + vehicle::kBlinkFramesLeft, t == 0 || t == 1 ? 2 : t == 2 || t == 3 ? 1 : 0);
        if (mem_s8(rdram, vr + vehicle::kState) <= 0) set_blink(rdram, r, true);
    }
}

// Moves the farthest main path point of vehicle 0 forward; the other vehicles have no part in it.
void path_progress_mark_update(std::uint8_t* rdram, GuestCpuContext*) {
    const std::uint32_t vr = vehicle_record(0);
    const std::uint32_t r = vehicle_race_record(0);
    const Vec3 position = read_vec3(rdram, vr + vehicle::kPosition);
    const std::int32_t count = main_point_count(rdram);
    const std::uint32_t points = mem_u32(rdram, g_path_header_data.address + path_header::kMainPoints);
    // The whole table of points must fit into guest memory from its start address; otherwise the
    // mark is left unchanged instead of reading past the end.
    if (count <= 0 || runtime::guest_ram_bytes_from(points) / kPathPointSize < static_cast<std::uint32_t>(count))
        return;
    // Compared with squared distances below, so the bound is itself a squared distance and no
    // square root is needed.
    float best = mem_f32(rdram, kProgressMarkReach);
    std::int32_t nearest = -1;
    for (std::int32_t k = 0; k < count; ++k) {
        const PathPosition p = main_point(rdram, k);
        const float dx = static_cast<float>(p.x) - position.x;
        const float dy = static_cast<float>(p.y) - position.y;
        const float dz = static_cast<float>(p.z) - position.z;
        const float d = dx * dx + dy * dy + dz * dz;
        // Of equally near points the one with the lower index wins.
        if (d < best) {
            best = d;
            nearest = k;
        }
    }
    // No point within the bound: the mark stays where it is.
    if (nearest < 0) return;
    std::int32_t mark = nearest;
    // Marks are even point numbers. An odd nearest point 7 gives 6 without looking at which side
    // the vehicle is on.
    if ((nearest & 1) != 0) {
        mark = nearest - 1;
    } else if (nearest > 0 && nearest + 1 < count) {
        const PathPosition e = main_point(rdram, nearest);
        const PathPosition next = main_point(rdram, nearest + 1);
        // The sign of this dot product tells whether the vehicle is past the point or still before
        // it, seen along the line to the next point. At nearest 8 the mark is 8 once past it and 6
        // before it.
        const float along = static_cast<float>(next.x - e.x) * (position.x - static_cast<float>(e.x)) +
                            static_cast<float>(next.y - e.y) * (position.y - static_cast<float>(e.y)) +
                            static_cast<float>(next.z - e.z) * (position.z - static_cast<float>(e.z));
        // An even nearest point above 0 is at least 2, so the mark cannot become negative.
        if (along < 0.0f) mark = nearest - 2;
    }
    // The mark only moves forward, so driving back along the path does not lower it.
    if (mem_s16(rdram, r + race::kFarthestMainPoint) < mark) {
        runtime::write_u16(rdram, r + race::kFarthestMainPoint, static_cast<std::uint16_t>(mark));
    }
}

namespace {

constexpr runtime::GuestFunctionRow kResetWatchRows[] = {
    {routine::vehicle_ready_test, vehicle_ready_test, 0},
    {routine::vehicles_reset_watch, vehicles_reset_watch, 0},
    {routine::vehicles_flash_update, vehicles_flash_update, 0},
    {routine::vehicle_reset_stage_update, vehicle_reset_stage_update, 0},
    {routine::path_progress_mark_update, path_progress_mark_update, 0},
};

}  // namespace

runtime::GuestFunctionRows reset_watch_rows() { return kResetWatchRows; }

}  // namespace game
