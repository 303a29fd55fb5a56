// A vehicle's turn in the simulation step. Everything that can end a vehicle's race or put it
// back on the track happens here, before its driver and physics run, so a vehicle is never
// driven from a pose that is about to be replaced. A vehicle dropping out coasts on until it
// is slow or stopped, then leaves the computer schedule in place: the list closes up under the
// schedule's cursor and the cursor steps back one, so the schedule's own increment lands on the
// vehicle that followed.
//
// The rumble strength is the size of the last step's impact; a thrown-back player (reset
// stage 1 in the arena game) always rumbles hardest. A player's rumble setting lives in the
// profile the player's save context names; a chain that leaves guest RAM, or a controller
// port past the four, leaves the motor alone rather than writing somewhere else.
#include "game/vehicle_simulation/vehicle_turn.h"

#include <array>
#include <cmath>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/vehicle_simulation/player_controls.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// step_vehicle compares these states by order, not just equality: at or below kRacing may be put
// back on the track, at or above kOut has its crash mark removed. A new state must fit that
// ordering. The byte is read as signed, and vehicle_respawn turns a negative value into kRacing.
constexpr std::int8_t kRacing = 0;
constexpr std::int8_t kDroppingOut = 1;
constexpr std::int8_t kOut = 2;
constexpr std::uint8_t kResetStageHeld = 1;
constexpr std::uint8_t kResetStagePutBack = 2;
constexpr std::int16_t kPutBack = 2;
constexpr float kDropOutSpeed = 5.0f;
// A player leaving takes seven rows off the schedule's base row in drop_out, while a computer
// vehicle takes one.
constexpr std::int16_t kPlayerScheduleRows = 7;
constexpr std::uint32_t kRumbleModes = 0x400000u;
constexpr std::uint32_t kRumbleLevelCount = 36;
constexpr std::int32_t kThrownBackRumble = 100000;
constexpr std::int32_t kHitRumble = 100000;
constexpr std::int32_t kHitRumbleDivisor = 800;
constexpr std::int32_t kWeakerRumble = 4;
constexpr std::uint8_t kRumbleOff = 0;
constexpr std::uint8_t kRumbleWeaker = 1;
// Settings other than these two leave the level as the threshold table gave it.
constexpr std::uint32_t kCrashFlags = 0x70;
// Part of kCrashFlags but not of kFadingCrashFlags: 0x70 is 0x10 plus 0x60. crash_flags_update
// sets this bit and never clears it.
constexpr std::uint32_t kHeldCrashFlag = 0x10;
constexpr std::uint32_t kFadingCrashFlags = 0x60;
constexpr float kSettleSeconds = 5.0f;
constexpr float kSecondGearSpeed = 44.0f;
// Race-record words a respawn clears: each wheel's tyre forces and the tyre effect levels.
constexpr std::array<std::uint32_t, 12> kClearedOnRespawn{0x480, 0x484, 0x4DC, 0x4E0, 0x538, 0x53C,
                                                          0x594, 0x598, 0x7F8, 0x7FC, 0x800, 0x804};

// Tests the record pointer, not the driver slot in the model entry. The turn uses this test for
// rumble and scheduling, while settling and the respawn gear go by driver_slot.
bool player_driven(const std::uint8_t* rdram, std::uint32_t v_record) {
    return mem_u32(rdram, v_record + vehicle::kPlayerRecord) != 0;
}

std::uint8_t driver_slot(const std::uint8_t* rdram, std::uint32_t vehicle_index) {
    return mem_u8(rdram, model_entry_address(vehicle_index) + model_entry::kDriverSlot);
}

// The rumble level byte of the controller port the player holds, 0 when it is no port.
std::uint32_t rumble_level_byte(const std::uint8_t* rdram, std::uint32_t player) {
    // The whole record has to fit in guest RAM, not just its first byte, before the port is read
    // from it. Address 0 then serves as "no motor", which set_rumble checks before writing.
    if (runtime::guest_ram_bytes_from(player) < kPlayerRecordSize) return 0;
    const std::uint32_t port = mem_u8(rdram, player + player_field::kPort);
    return port < kPakPorts ? port_record(port) + port_field::kRumbleRequest : 0;
}

void set_rumble(std::uint8_t* rdram, std::uint32_t player, std::uint8_t level) {
    const std::uint32_t at = rumble_level_byte(rdram, player);
    if (at != 0) write_u8(rdram, at, level);
}

// The player's rumble setting: the profile the save context names keeps it with the controls.
// Unreadable counts as off.
std::uint8_t rumble_setting(const std::uint8_t* rdram, std::uint32_t player) {
    // Two pointers are followed, player to context and context to profile, and each is
    // range-checked before it is read through. The second check reaches exactly as far as the flag
    // byte.
    const std::uint32_t context = mem_u32(rdram, player + player_field::kSaveContext);
    if (runtime::guest_ram_bytes_from(context) < 4) return kRumbleOff;
    const std::uint32_t profile = mem_u32(rdram, context);
    if (runtime::guest_ram_bytes_from(profile) < save_profile::kControlsFlag + 1) return kRumbleOff;
    return mem_u8(rdram, profile + save_profile::kControlsFlag);
}

// The mode byte is signed: a vehicle with a stream counts as played back only when the mode is
// zero or positive.
bool played_back(const std::uint8_t* rdram, std::uint32_t vehicle_index) {
    const std::uint32_t stream = vehicle_control_stream(rdram, vehicle_index);
    return stream != 0 && mem_s8(rdram, stream + control_stream::kMode) >= 0;
}

// Turns the step's net force into a motor level in three stages: a strength number, its place in
// the threshold table, then the player's setting. It has to run after vehicle_step_run, whose
// force sum belongs to the step being felt.
void rumble_update(std::uint8_t* rdram, std::uint32_t vehicle_index, std::uint32_t r, std::uint32_t v_record) {
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);
    // Returns before any write, so the motor keeps the level it had.
    if (game_type == kGameTypeTimeTrial && played_back(rdram, vehicle_index)) return;
    // The sum of the three absolute components, not the vector's length, so 3, 4 and 0 give 7 and
    // not 5. Float addition rounds by order, so reordering the terms can change the truncated
    // result.
    const float impact = std::fabs(mem_f32(rdram, r + race::kNetForce + 4)) +
                         std::fabs(mem_f32(rdram, r + race::kNetForce)) +
                         std::fabs(mem_f32(rdram, r + race::kNetForce + 8));
    std::int32_t strength = runtime::guest_convert_to_s32(impact, runtime::GuestRoundingMode::TowardZero);
    if (game_type == kGameTypeSides) {
        // In this game type the force counts half, and damage from hits is added on top. A damage
        // of 8 adds 8 * 100000 / 800 = 1000.
        strength = runtime::guest_div(strength, 2).quotient;
        if (mem_u8(rdram, v_record + vehicle::kResetStage) == kResetStageHeld) {
            strength += kThrownBackRumble;
        } else {
            const std::int32_t hits = mem_s16(rdram, v_record + vehicle::kLastDamage);
            strength += runtime::guest_div(hits * kHitRumble, kHitRumbleDivisor).quotient;
            // Cleared once used, so a hit is felt in one update only. The held stage above does
            // not clear it.
            write_s16(rdram, v_record + vehicle::kLastDamage, 0);
        }
    }
    // The level is the index of the first threshold strictly above the strength; a strength equal
    // to an entry moves on to the next. If no entry is above it, the level stays at 36, one past
    // the last index.
    std::int32_t level = kRumbleLevelCount;
    for (std::uint32_t k = 0; k < kRumbleLevelCount; ++k) {
        if (mem_s32(rdram, g_rumble_levels.address + 4 * k) > strength) {
            level = static_cast<std::int32_t>(k);
            break;
        }
    }
    const std::uint32_t player = mem_u32(rdram, v_record + vehicle::kPlayerRecord);
    const std::uint8_t setting = rumble_setting(rdram, player);
    if (setting == kRumbleOff) {
        level = 0;
    } else if (setting == kRumbleWeaker) {
        // Level 36 becomes 32, and levels 0 to 4 become 0. Without the floor, a level of 3 would
        // become -1 and be stored as 255 in the byte below.
        level = level - kWeakerRumble < 0 ? 0 : level - kWeakerRumble;
    }
    set_rumble(rdram, player, static_cast<std::uint8_t>(level));
}

// Ends the vehicle's part in the race. With kRunning at 0 and the state at kOut, later turns skip
// its driver and physics unless a respawn flight is active. The schedule is then corrected in one
// of two ways: a player only shifts the base row, a computer vehicle also leaves the list.
void drop_out(std::uint8_t* rdram, std::uint32_t r, std::uint32_t v_record) {
    write_u8(rdram, v_record + vehicle::kState, static_cast<std::uint8_t>(kOut));
    write_u8(rdram, v_record + vehicle::kResetStage, 0);
    write_u8(rdram, r + race::kCrashed, 0);
    write_s16(rdram, r + race::kRunning, 0);
    write_f32(rdram, r + race::kSpeed, 0.0f);
    const std::int16_t base_row = mem_s16(rdram, g_cpu_schedule_base_row.address);
    if (player_driven(rdram, v_record)) {
        // Below seven the base row is left alone, so it cannot go negative.
        if (base_row >= kPlayerScheduleRows)
            write_s16(rdram, g_cpu_schedule_base_row.address, base_row - kPlayerScheduleRows);
        set_rumble(rdram, mem_u32(rdram, v_record + vehicle::kPlayerRecord), 0);
        return;
    }
    // The vehicle stepping is the one under the cursor; a cursor off the list moves nothing.
    const std::int32_t count = mem_s16(rdram, g_cpu_vehicle_count.address);
    const std::int32_t cursor = mem_s16(rdram, g_cpu_step_cursor.address);
    // The upper limit on count keeps the shift below inside the list. Returning here also leaves
    // the base row unchanged.
    if (count <= 0 || count > static_cast<std::int32_t>(kVehicleCount) || cursor < 0 || cursor >= count) return;
    // With the list 4, 7, 9, 2 and the cursor at 1, the entries become 4, 9, 2, 2, the count 3 and
    // the cursor 0. The schedule's increment then brings the cursor to 1, which is vehicle 9. The
    // old last entry stays in memory but lies past the count. Removing the first entry leaves the
    // cursor at -1 until that increment.
    for (std::int32_t k = cursor; k + 1 < count; ++k) {
        const std::uint32_t at = g_cpu_vehicle_list.address + 2 * static_cast<std::uint32_t>(k);
        write_s16(rdram, at, mem_s16(rdram, at + 2));
    }
    write_s16(rdram, g_cpu_vehicle_count.address, count - 1);
    write_s16(rdram, g_cpu_step_cursor.address, cursor - 1);
    if (base_row > 0) write_s16(rdram, g_cpu_schedule_base_row.address, base_row - 1);
}

// Scales the step length in place, so it must run once per turn: a second call would apply the
// scale twice. It has to come before vehicle_step_run, which takes its dt from kStepSeconds. With
// a surface code count of 0 the bracket is 1 and only the two record factors matter.
void step_time_scale(std::uint8_t* rdram, std::uint32_t r) {
    const float count = static_cast<float>(mem_s16(rdram, r + race::kSecondSurfaceCodes));
    const float scale = (1.0f + mem_f32(rdram, kTimeScaleStep) * count) * mem_f32(rdram, r + race::kTimeScaleFactor) *
                        mem_f32(rdram, r + race::kTimeScale);
    write_f32(rdram, r + race::kStepTimeScale, scale);
    write_f32(rdram, r + race::kStepSeconds, mem_f32(rdram, r + race::kStepSeconds) * scale);
}

// A crash sets all three bits. Afterwards the two fading bits go only if the held bit is clear:
// 0x61 becomes 0x01, but 0x70 stays 0x70 until something else removes 0x10.
void crash_flags_update(std::uint8_t* rdram, std::uint32_t r) {
    const std::uint32_t flags = mem_u32(rdram, r + race::kFlags);
    if (mem_u8(rdram, r + race::kCrashed) != 0) {
        write_u32(rdram, r + race::kFlags, flags | kCrashFlags);
    } else if ((flags & kHeldCrashFlag) == 0) {
        write_u32(rdram, r + race::kFlags, flags & ~kFadingCrashFlags);
    }
}

// Latches once the vehicle has driven a while since its last respawn flight (or the race is
// frozen), for the vehicles whose settling the race waits on.
void settled_latch_update(std::uint8_t* rdram, std::uint32_t vehicle_index, std::uint32_t r, std::uint32_t v_record) {
    // Latch B closes the function for good until it is reset elsewhere, so the start clock zeroed
    // at the end is not stamped again here.
    if (mem_u8(rdram, r + race::kSettledLatchB) != 0) return;
    const float clock = mem_f32(rdram, r + race::kLastStepClock);
    float driven = 0.0f;
    // A negative respawn state means no flight is under way. During a flight the start clock is
    // moved up to the current clock every turn, so the driven time counts from the flight's last
    // turn.
    if (mem_s16(rdram, r + race::kRespawnState) < 0) {
        driven = clock - mem_f32(rdram, v_record + vehicle::kBlinkStartClock);
    } else {
        write_f32(rdram, v_record + vehicle::kBlinkStartClock, clock);
    }
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);
    // The five-second limit is inclusive, the shorter one for the path and sides game types is
    // strict. Frozen controls settle the vehicle whatever time it has driven.
    const bool settled =
        mem_u8(rdram, g_controls_frozen.address) != 0 || driven >= kSettleSeconds ||
        ((game_type == kGameTypePath || game_type == kGameTypeSides) && driven > mem_f32(rdram, kSettleSecondsShort));
    const std::uint8_t slot = driver_slot(rdram, vehicle_index);
    if (!settled || (slot != model_entry::kComputer && slot != model_entry::kPlayer)) return;
    write_u8(rdram, r + race::kSettledLatchA, 1);
    write_u8(rdram, r + race::kSettledLatchB, 1);
    write_f32(rdram, v_record + vehicle::kBlinkStartClock, 0.0f);
}

// Runs one turn in a fixed order: drop-out, reset stages, respawn, time scale, movement, pose
// snapshot, sound, then flags and latch. Guest routines work on the same records in between, so
// fields are read from memory again after the calls instead of being kept in locals.
void step_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle_index) {
    const std::uint32_t r = vehicle_race_record(vehicle_index);
    const std::uint32_t v_record = vehicle_record(vehicle_index);
    const std::int8_t state = mem_s8(rdram, v_record + vehicle::kState);
    // The vehicle leaves once it is slower than 5 or no longer running. Returning at once matters:
    // drop_out has already moved the cursor, and nothing later in the turn may drive or place the
    // vehicle.
    if (state == kDroppingOut &&
        (mem_f32(rdram, r + race::kSpeed) < kDropOutSpeed || mem_s16(rdram, r + race::kRunning) == 0)) {
        drop_out(rdram, r, v_record);
        return;
    }
    GuestCall(rdram, ctx).u32(vehicle_index).call(routine::vehicle_reset_stage_update);
    GuestCall(rdram, ctx).u32(r).call(routine::vehicle_respawn_apply);

    // The state is read again because the two calls above may have changed it. A vehicle that is
    // dropping out or out is not put back, even at this stage.
    if (mem_u8(rdram, v_record + vehicle::kResetStage) == kResetStagePutBack &&
        mem_s8(rdram, v_record + vehicle::kState) <= kRacing) {
        // The reset comes first because vehicle_respawn then writes the start slot and running
        // flag into that same record. The mode passed is nonzero, so where resets eliminate, this
        // call starts a drop-out instead of placing the vehicle.
        GuestCall(rdram, ctx).u32(vehicle_index).call(routine::vehicle_race_record_reset);
        GuestCall(rdram, ctx).u32(kPutBack).u32(vehicle_index).call(routine::vehicle_respawn);
    } else if (mem_u8(rdram, r + race::kCrashed) != 0 && mem_s8(rdram, v_record + vehicle::kState) >= kOut) {
        write_u8(rdram, r + race::kCrashed, 0);
    }
    step_time_scale(rdram, r);

    const bool player = player_driven(rdram, v_record);
    const bool rumble_modes = (mem_u32(rdram, g_game_mode.address) & kRumbleModes) != 0;
    bool moved = true;
    // During a respawn flight the pose is interpolated and neither driver nor physics runs. The
    // motor is switched off because no rumble_update will replace its last level.
    if (mem_s16(rdram, r + race::kRespawnState) >= 0) {
        GuestCall(rdram, ctx).u32(r).call(routine::vehicle_pose_interpolate);
        if (player && rumble_modes) set_rumble(rdram, mem_u32(rdram, v_record + vehicle::kPlayerRecord), 0);
    } else if (mem_s16(rdram, r + race::kRunning) == 0) {
        moved = false;
    } else if (!player) {
        // The driver goes before the step because the step reads the control inputs first thing.
        GuestCall(rdram, ctx).u32(r).call(routine::computer_driver_update);
        GuestCall(rdram, ctx).u32(r).call(routine::vehicle_step_run);
    } else {
        GuestCall(rdram, ctx).u32(r).call(routine::vehicle_step_run);
        if (rumble_modes) rumble_update(rdram, vehicle_index, r, v_record);
    }
    if (moved) {
        // The clock is a float, passed as its raw bits in an integer argument. A standing vehicle
        // takes no snapshot.
        GuestCall(rdram, ctx)
            .u32(vehicle_index)
            .u32(mem_u32(rdram, r + race::kLastStepClock))
            .call(routine::vehicle_pose_snapshot);
    }
    // In a time trial only vehicle 0 is heard; vehicle_respawn applies the same rule when starting
    // sounds.
    if (mem_s32(rdram, g_game_type.address) != kGameTypeTimeTrial || vehicle_index == 0) {
        GuestCall(rdram, ctx).u32(r).call(routine::vehicle_sound_update);
    }
    crash_flags_update(rdram, r);
    settled_latch_update(rdram, vehicle_index, r, v_record);
}

}  // namespace

void vehicles_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Widened to a signed 64-bit value so that a negative index stays negative in the range check.
    // An index out of range makes the call do nothing.
    const std::int64_t vehicle_index = static_cast<std::int32_t>(ctx->r[runtime::kS4]);
    if (vehicle_index < 0 || vehicle_index >= static_cast<std::int64_t>(kVehicleCount)) return;
    step_vehicle(rdram, ctx, static_cast<std::uint32_t>(vehicle_index));
}

void vehicle_respawn(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint16_t mode = static_cast<std::uint16_t>(runtime::arg_u32(rdram, ctx, 0));
    // Only the low 16 bits count, read as signed: 0xFFFF becomes -1 and is rejected.
    const std::int32_t vehicle_index = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
    if (vehicle_index < 0 || vehicle_index >= static_cast<std::int32_t>(kVehicleCount)) return;
    const auto v = static_cast<std::uint32_t>(vehicle_index);
    const std::uint32_t r = vehicle_race_record(v);
    const std::uint32_t v_record = vehicle_record(v);
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);

    // Where resets eliminate, a racing vehicle is not placed but marked as dropping out and handed
    // to vehicle_finish_record with its step clock. Mode 0 skips this, so a race start always
    // places the vehicle.
    if (mem_u8(rdram, g_reset_eliminates.address) != 0 && mem_s8(rdram, v_record + vehicle::kState) == kRacing &&
        mode != 0) {
        write_u8(rdram, v_record + vehicle::kState, static_cast<std::uint8_t>(kDroppingOut));
        write_u8(rdram, r + race::kCrashed, 0);
        GuestCall(rdram, ctx)
            .u32(v)
            .u32(mem_u32(rdram, v_record + vehicle::kStepClock))
            .call(routine::vehicle_finish_record);
        // Keeps the vehicle running so it can coast; at 0, the next step_vehicle would drop it out
        // immediately.
        write_s16(rdram, r + race::kRunning, 1);
        return;
    }
    // Only negative states are reset. A vehicle already dropping out or out keeps its state
    // through the placement.
    if (mem_s8(rdram, v_record + vehicle::kState) < 0) write_u8(rdram, v_record + vehicle::kState, 0);
    write_s16(rdram, r + race::kRunning, 0);

    if (mode != 0) {
        // Put-back slots start at 6, so vehicle 2 gets slot 8. In a time trial every vehicle
        // shares slot 6, or slot 0 at the race start.
        write_s16(rdram, r + race::kStartSlot, game_type == kGameTypeTimeTrial ? 6 : vehicle_index + 6);
    } else {
        write_s16(
            rdram, r + race::kStartSlot,
            game_type == kGameTypeTimeTrial ? 0 : mem_u8(rdram, model_entry_address(v) + model_entry::kEntryNumber));
        GuestCall(rdram, ctx).u32(0).u32(r).call(routine::vehicle_route_locate);
    }
    GuestCall(rdram, ctx).u32(r).call(routine::vehicle_place);

    // Left at 2, the stage would make step_vehicle respawn the vehicle again on its next turn.
    write_u8(rdram, v_record + vehicle::kResetStage, 0);
    for (const std::uint32_t offset : kClearedOnRespawn) write_u32(rdram, r + offset, 0);
    if (game_type != kGameTypeTimeTrial || v == 0) GuestCall(rdram, ctx).u32(r).call(routine::vehicle_sounds_start);

    if (driver_slot(rdram, v) == model_entry::kPlayer) {
        if (mode != 0) {
            // The start speed is stored as an integer: 44 selects second gear, 43 first. At a race
            // start the selector is left untouched.
            const float start_speed = static_cast<float>(mem_s32(rdram, r + race::kStartSpeed));
            write_u8(rdram, r + race::kGearSelector, start_speed >= kSecondGearSpeed ? 2 : 1);
        }
        write_f32(rdram, v_record + vehicle::kTrackDirection, 0.0f);
    }
    runtime::write_u16(rdram, g_sim_enabled.address, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kVehicleTurnRows[] = {
    {routine::vehicle_respawn, vehicle_respawn, 0},
    {routine::vehicles_step, vehicles_step, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_turn_rows() { return kVehicleTurnRows; }

}  // namespace game
