// Computer vehicles are not all stepped every tick: a schedule row says how many to step at
// each tick, taken round-robin from the list of those still racing, and each one's step time
// is the time since its own last step, so a vehicle stepped every other tick moves as far as
// one stepped every tick. The poses are published when the round-robin has come full circle,
// so every vehicle seen in a frame was stepped up to the same tick. With no computer vehicle
// left nothing is stepped from the schedule, whatever the row says, and the cursor stays on
// the list.
#include "game/vehicle_simulation/simulation_step.h"

#include <algorithm>
#include <cmath>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Each tick first moves the race tick count and clock on, because time_from_last_step measures
// against that count. Speeds are then refreshed from published velocities, controls are updated,
// and the players' vehicles are handled, with a reset first where one is granted. A share of the
// computer vehicles follows, picked by a cursor kept in guest memory between ticks; the cursor
// standing at 0 afterwards is what lets the poses be published. The race records carry step time,
// speed and clutch input from one routine to the next.
constexpr std::uint32_t kSimulationModes = 0x600008u;
// One of the three bits in kSimulationModes, so the simulation can also run in modes where reset
// requests are refused.
constexpr std::uint32_t kResetRequestsAllowed = 0x400000u;
constexpr std::int16_t kNoRespawn = -1;
constexpr std::int8_t kOutOfRace = 2;
constexpr float kEliminationResetSpeed = 10.0f;
constexpr std::int16_t kRowEnd = -1;
// Upper limit for the computer vehicle count, which also keeps the cursor within the list.
constexpr std::uint32_t kCpuListEntries = kVehicleCount;

// Clutch thresholds: readouts below these disengage it.
constexpr std::int32_t kStandingReadout = 1000;
constexpr std::int32_t kBrakingReadout = 4000;
// Between the two braking readouts the clutch fades; from this one up, braking leaves it at 0.
constexpr std::int32_t kBrakingFadeReadout = 5000;

// ViewRecord vectors handed to the listener.
constexpr std::uint32_t kViewListenerA = 0x18;
constexpr std::uint32_t kViewListenerB = 0x0C;

void step_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle) {
    // vehicles_step takes the vehicle index in s4, which is ours to keep for our caller.
    const std::uint64_t saved = ctx->r[runtime::kS4];
    ctx->r[runtime::kS4] = vehicle;
    GuestCall(rdram, ctx).call(routine::vehicles_step);
    ctx->r[runtime::kS4] = saved;
}

// The step time since the vehicle's own last step, and the tick and clock of this one.
void time_from_last_step(std::uint8_t* rdram, std::uint32_t record) {
    const auto ticks = mem_s32(rdram, g_race_ticks.address);
    const std::int32_t since = ticks - mem_s32(rdram, record + race::kLastStepTick);
    // A vehicle last stepped at tick 98 and stepped again at tick 100 gets two ticks' worth of
    // seconds in a single step.
    runtime::write_f32(rdram, record + race::kStepSeconds,
                       static_cast<float>(since) * mem_f32(rdram, g_seconds_per_tick.address));
    // Stored only after the difference has been taken from the old value; the other way round
    // every step time would be 0.
    runtime::write_u32(rdram, record + race::kLastStepTick, static_cast<std::uint32_t>(ticks));
    runtime::write_f32(rdram, record + race::kLastStepClock, mem_f32(rdram, g_race_clock.address));
}

// Only reads state: the request byte is left as it is, and step_player records the grant in
// kResetIssued.
bool reset_granted(const std::uint8_t* rdram, std::uint32_t vehicle, std::uint32_t record) {
    const std::uint32_t v_record = vehicle_record(vehicle);
    if (mem_u8(rdram, record + race::kResetRequest) == 0) return false;
    // In the sides game a request counts only once the vehicle is marked crashed.
    if (mem_s32(rdram, g_game_type.address) == kGameTypeSides && mem_u8(rdram, record + race::kCrashed) == 0) {
        return false;
    }
    if ((mem_u32(rdram, g_game_mode.address) & kResetRequestsAllowed) == 0) return false;
    if (mem_s16(rdram, record + race::kRespawnState) != kNoRespawn) return false;
    if (mem_s8(rdram, v_record + vehicle::kFinished) != 0 || mem_s8(rdram, v_record + vehicle::kState) != 0) {
        return false;
    }
    if (mem_u8(rdram, g_controls_frozen.address) != 0) return false;
    // When a reset eliminates, the vehicle must also be slower than 10 and have no reset stage
    // under way. Without that flag the checks above are enough.
    if (mem_u8(rdram, g_reset_eliminates.address) != 0) {
        return mem_f32(rdram, record + race::kSpeed) < kEliminationResetSpeed &&
               mem_u8(rdram, v_record + vehicle::kResetStage) == 0;
    }
    return true;
}

// Runs one pass per tick, except in a time trial, where a positive playback result asks for a
// second pass. The loop limit holds that to two steps per tick, whatever the second playback call
// answers.
void step_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const std::uint32_t vehicle = mem_u8(rdram, player_record(player) + player_field::kIndex);
    // The index is an unsigned byte, so this one comparison rejects every value that has no race
    // record.
    if (vehicle >= kVehicleCount) return;
    const std::uint32_t record = vehicle_race_record(vehicle);
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);
    for (int pass = 0; pass < 2; ++pass) {
        std::int32_t playback = 0;
        if (game_type == kGameTypeTimeTrial) {
            // Four bytes on the guest stack, through which the playback routine hands back the
            // length of the tick.
            runtime::GuestStackFrame tick_length(ctx, 4);
            playback = static_cast<std::int32_t>(
                GuestCall(rdram, ctx).u32(player).u32(tick_length.address()).call(routine::vehicle_controls_playback));
            // A negative result ends the player's tick before the step time, clutch or vehicle is
            // touched.
            if (playback < 0) return;
            const float length = mem_f32(rdram, tick_length.address());
            // In a time trial the vehicle counts its own steps instead of following the race
            // ticks, so a second pass in the same tick still moves it on by one. Step 120 with a
            // length of 0.05 puts its clock at 6.0.
            const std::int32_t tick = mem_s32(rdram, record + race::kLastStepTick) + 1;
            runtime::write_u32(rdram, record + race::kLastStepTick, static_cast<std::uint32_t>(tick));
            runtime::write_f32(rdram, record + race::kStepSeconds, length);
            runtime::write_f32(rdram, record + race::kLastStepClock, static_cast<float>(tick) * length);
        } else {
            time_from_last_step(rdram, record);
        }
        GuestCall(rdram, ctx).u32(record).call(routine::vehicle_drive_factor_update);
        if (reset_granted(rdram, vehicle, record)) {
            if (game_type == kGameTypeEvents) {
                GuestCall(rdram, ctx).u32(player).call(routine::vehicle_event_record_reset);
            }
            // Set before the call, so the flag already stands while the reset routine runs.
            runtime::write_u8(rdram, record + race::kResetIssued, 1);
            GuestCall(rdram, ctx).u32(vehicle).u32(0).call(routine::vehicle_reset_to_track);
        }
        // A vehicle out of the race is no longer stepped, but its contacts with the vehicles after
        // it in the record array are still tested. Leaving this call out would let those later
        // vehicles pass through it.
        if (mem_s8(rdram, vehicle_record(vehicle) + vehicle::kState) >= kOutOfRace) {
            GuestCall(rdram, ctx).u32(record).call(routine::vehicles_pair_contacts);
        } else {
            step_vehicle(rdram, ctx, vehicle);
        }
        if (game_type != kGameTypeTimeTrial || playback <= 0) return;
    }
}

// Read from guest memory at each call, since a step can shorten the list. A negative count becomes
// 0.
std::int32_t cpu_count(const std::uint8_t* rdram) {
    return std::clamp<std::int32_t>(mem_s16(rdram, g_cpu_vehicle_count.address), 0, kCpuListEntries);
}

// How many computer vehicles this tick steps, moving along the schedule.
std::int32_t scheduled_steps(std::uint8_t* rdram) {
    const std::int32_t row = mem_s16(rdram, g_cpu_schedule_row.address);
    // The column moves on before the read, so the stored column is the one used last.
    const std::int32_t col = mem_s16(rdram, g_cpu_schedule_col.address) + 1;
    write_s16(rdram, g_cpu_schedule_col.address, col);
    std::int16_t n = kRowEnd;
    if (col >= 0 && col < static_cast<std::int32_t>(kCpuScheduleColumns)) {
        // Entries are two bytes, three to a row: row 2 with column 1 is entry 7, at byte 14.
        n = mem_s16(rdram, g_cpu_schedule + 2 * static_cast<std::uint32_t>(row * 3 + col));
    }
    // Reached by a -1 entry or by a column outside the row. A base row of 2, 3, -1 therefore
    // yields 2, 3, 2, 3 and so on. The base row is looked up only here, so a change to it takes
    // effect when the current row ends.
    if (n == kRowEnd) {
        const std::int32_t base = mem_s16(rdram, g_cpu_schedule_base_row.address);
        write_s16(rdram, g_cpu_schedule_col.address, 0);
        write_s16(rdram, g_cpu_schedule_row.address, base);
        n = mem_s16(rdram, g_cpu_schedule + 2 * static_cast<std::uint32_t>(base * 3));
    }
    return n;
}

// Steps up to the scheduled number of vehicles, one per turn of the loop; a count of 0 or less
// steps none. If the number exceeds the list length, a vehicle met twice in one tick gets a step
// time of 0 the second time.
void step_computers(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t n = scheduled_steps(rdram);
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t count = cpu_count(rdram);
        if (count == 0) {
            // A cursor of 0 lets simulation_step go on publishing poses when only players are
            // left.
            write_s16(rdram, g_cpu_step_cursor.address, 0);
            return;
        }
        std::int32_t cursor = mem_s16(rdram, g_cpu_step_cursor.address);
        // The list may have shrunk since the cursor was stored, so a position past its end starts
        // again at the front.
        if (cursor < 0 || cursor >= count) {
            cursor = 0;
            write_s16(rdram, g_cpu_step_cursor.address, 0);
        }
        const std::int16_t listed = mem_s16(rdram, g_cpu_vehicle_list.address + 2 * static_cast<std::uint32_t>(cursor));
        // An entry that names no vehicle is passed over, yet the cursor still advances below, so
        // the entry cannot hold up the rest.
        if (listed >= 0 && static_cast<std::uint32_t>(listed) < kVehicleCount) {
            const std::uint32_t record = vehicle_race_record(static_cast<std::uint32_t>(listed));
            time_from_last_step(rdram, record);
            step_vehicle(rdram, ctx, static_cast<std::uint32_t>(mem_s16(rdram, record + race::kVehicleNumber)));
        }
        // A vehicle dropping out during its step leaves the list closed up and the cursor one
        // lower, so both are read again.
        const std::int32_t after = mem_s16(rdram, g_cpu_step_cursor.address) + 1;
        // Say the cursor is 3 in a list of five and that vehicle drops out: the cursor becomes 2
        // and the count 4, so the next position is 3, where the following vehicle now stands. None
        // is skipped. Reaching the count wraps to 0.
        write_s16(rdram, g_cpu_step_cursor.address, after >= cpu_count(rdram) ? 0 : after);
    }
}

}  // namespace

void simulation_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Both a simulation mode bit and the enable flag are needed; otherwise the tick count and race
    // clock stand still too.
    if ((mem_u32(rdram, g_game_mode.address) & kSimulationModes) == 0 ||
        runtime::mem_u16(rdram, g_sim_enabled.address) == 0) {
        return;
    }
    const std::int32_t ticks = mem_s32(rdram, g_race_ticks.address) + 1;
    runtime::write_u32(rdram, g_race_ticks.address, static_cast<std::uint32_t>(ticks));
    // Multiplied out from the tick count rather than added up, so rounding errors do not build up
    // over a long race.
    runtime::write_f32(rdram, g_race_clock.address,
                       static_cast<float>(ticks) * mem_f32(rdram, g_seconds_per_tick.address));

    for (std::uint32_t v = 0; v < kVehicleCount; ++v) {
        const std::uint32_t record = vehicle_race_record(v);
        // Vehicles with a player record and those flagged as plain computers keep the speed they
        // already have.
        if (mem_u32(rdram, vehicle_record(v) + vehicle::kPlayerRecord) != 0 ||
            mem_s16(rdram, record + race::kPlainComputer) != 0) {
            continue;
        }
        const float x = mem_f32(rdram, record + race::kPublishedVelocity);
        const float y = mem_f32(rdram, record + race::kPublishedVelocity + 4);
        const float z = mem_f32(rdram, record + race::kPublishedVelocity + 8);
        // The length of the velocity: (3, 0, 4) gives 5. The ram damage in the contact code reads
        // this field.
        runtime::write_f32(rdram, record + race::kSpeed, std::sqrt(x * x + y * y + z * z));
    }

    GuestCall(rdram, ctx).call(routine::players_controls_update);
    const std::int32_t players =
        std::clamp<std::int32_t>(mem_s16(rdram, g_player_vehicle_count.address), 0, kPlayerRecordCount);
    for (std::int32_t k = 0; k < players; ++k) {
        step_player(rdram, ctx, static_cast<std::uint32_t>(k));
    }
    step_computers(rdram, ctx);
    // Tested once, after all of this tick's steps. With four vehicles and two steps a tick the
    // cursor goes 2, 0, 2, 0, so poses are published every second tick.
    if (mem_s16(rdram, g_cpu_step_cursor.address) == 0) {
        GuestCall(rdram, ctx).call(routine::vehicles_pose_update);
    }
    GuestCall(rdram, ctx).call(routine::players_listener_update);
}

void vehicle_drive_factor_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t record = runtime::arg_u32(rdram, ctx, 0);
    // Widened to 32 bits before the sign is dropped, so even -32768 has a valid magnitude.
    const std::int32_t readout = std::abs(static_cast<std::int32_t>(mem_s16(rdram, record + race::kEngineReadout)));
    float clutch = 0.0f;
    // Standing nearly still with the throttle under its threshold opens the clutch fully, whatever
    // the brake does. With more throttle the brake test below still applies.
    if (readout < kStandingReadout &&
        mem_f32(rdram, kClutchThrottleThreshold) > mem_f32(rdram, record + race::kThrottleInput)) {
        clutch = 1.0f;
    } else if (mem_f32(rdram, record + race::kBrakeInput) > mem_f32(rdram, kClutchBrakeThreshold)) {
        if (readout < kBrakingReadout) {
            clutch = 1.0f;
        } else if (readout < kBrakingFadeReadout) {
            // At a readout of 4250 this is 750 times the scale held in guest memory; a scale of
            // 0.001 would give 0.75.
            clutch = static_cast<float>(kBrakingFadeReadout - readout) * mem_f32(rdram, kClutchBrakeFade);
        }
    }
    // Written on every call, so a clutch value from an earlier tick does not linger when neither
    // case applies.
    runtime::write_f32(rdram, record + race::kClutchInput, clutch);
}

void players_listener_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t players = std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kViewRecordCount);
    for (std::int32_t k = 0; k < players; ++k) {
        const std::uint32_t player = player_record(static_cast<std::uint32_t>(k));
        // The whole word: the race's sound start stores an emitter node's address there.
        const std::uint32_t node = mem_u32(rdram, player + player_field::kNode);
        // All bits set means the player has no emitter node to update.
        if (node == 0xFFFFFFFFu) continue;
        const std::uint32_t vehicle = mem_u8(rdram, player + player_field::kIndex);
        if (vehicle >= kVehicleCount) continue;
        // The view goes by the player's slot, while the position goes by the vehicle that player
        // drives; the two numbers may differ.
        const std::uint32_t view = view_record(static_cast<std::uint32_t>(k));
        GuestCall(rdram, ctx)
            .u32(node)
            .u32(vehicle_race_record(vehicle) + race::kLivePosition)
            .u32(kSoundOrigin)
            .u32(view + kViewListenerA)
            .u32(view + kViewListenerB)
            .call(routine::emitter_vectors_set);
    }
}

namespace {

// Ties each guest address to its function here. step_player and simulation_step call the two
// helpers by address, not directly.
constexpr runtime::GuestFunctionRow kSimulationStepRows[] = {
    {routine::players_listener_update, players_listener_update, 0},
    {routine::vehicle_drive_factor_update, vehicle_drive_factor_update, 0},
    {routine::simulation_step, simulation_step, 0},
};

}  // namespace

runtime::GuestFunctionRows simulation_step_rows() { return kSimulationStepRows; }

}  // namespace game
