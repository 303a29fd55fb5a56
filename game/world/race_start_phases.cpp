// A race is carried from its request to the menu after the results by one routine the main
// loop calls each frame while a race phase bit is set: each phase does its frame of work and
// asks for the next one, which the main loop makes current at the start of a later frame. The
// request and a successful world set-up fall through into the next phase in the same frame, so
// a race that can be built starts counting down at once. The race's end conditions live here
// too, by game type: all players finished, a time limit, a score or count target, a side
// knocked out; in the plain race types an end is only kept once the time limit has run out or
// the end check and every player agree.
#include "game/world/race_start_phases.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Runs a race frame by frame as a chain of phases kept in guest memory. race_start_update looks at
// the current mode bits, runs the matching phase, and that phase writes a request for the next
// one. While racing, run_racing updates the world and applies the end test of the game type. A
// detected end raises g_parts_not_wanted, which sends the following frames to run_race_over until
// it either leaves the race or withdraws the end. The flags, timers and the request word are
// shared by all phases, so the order of writes within a frame matters.
constexpr float kStartCountSeconds = 3.5f;
constexpr float kRaceEndedSeconds = 4.0f;
constexpr float kPakCheckInterval = 3.0f;
constexpr float kDefaultTimeLimit = 600.0f;
constexpr float kGameType1TimeLimit = 1800.0f;
constexpr float kGameType5TimeLimit = 300.0f;
constexpr float kGameType6TimeLimit = 1200.0f;
constexpr std::int32_t kSecondsPerMinute = 60;

constexpr std::uint32_t kStartSound = 78;
constexpr std::uint32_t kOneLeftSound = 2;
constexpr std::uint32_t kLapsShortSound = 22;
constexpr float kEndFadeLevel = 0.0f;
constexpr float kEndFadeSeconds = 3.0f;

constexpr std::uint32_t kTrackCount = 6;
constexpr std::uint32_t kSideCount = 4;

constexpr std::uint32_t kEventScore = 0x14;  // VehicleEventRecord: s32
constexpr std::uint32_t kEventRecordSize = 120;
constexpr std::uint32_t kPartCount = 0x40;          // u16 of the record a vehicle's part pointer names
constexpr std::uint32_t kVehicleHeld = 0x8;         // VehicleRecord flag word: held at the start
constexpr std::uint32_t kSaveSlotGhostCell = 0x28;  // SaveFileSlot: the cell of its ghost record
constexpr std::uint32_t kGhostOwner = 0x5;          // GhostRecord: s8, -1 for a live player

// Writes the request word, not the current mode. When phases fall through in one frame the last
// request stands: set-up asks for the start count, and a countdown already at zero would replace
// that with the race start.
void request(std::uint8_t* rdram, std::uint32_t phase) { write_u32(rdram, g_game_mode_request.address, phase); }

// Players and race records in use, never more than there are records.
std::uint32_t players(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kPlayerRecordCount));
}
// Serves as a loop condition, so the entry count is read again on each turn. The second test keeps
// k inside the six vehicle records even if the count is larger.
bool below_active_count(const std::uint8_t* rdram, std::uint32_t k) {
    return static_cast<std::int32_t>(k) < mem_s8(rdram, g_race_entry_count.address) && k < kVehicleCount;
}

// The vehicle a race record drives, or nothing when the record names none of the six.
bool record_vehicle(const std::uint8_t* rdram, std::uint32_t record, std::uint32_t& vehicle) {
    // `vehicle` is left untouched when the number is refused, so callers must look at the result
    // first.
    const std::int16_t v = mem_s16(rdram, vehicle_race_record(record) + race::kVehicleNumber);
    if (v < 0 || v >= static_cast<std::int16_t>(kVehicleCount)) return false;
    vehicle = static_cast<std::uint32_t>(v);
    return true;
}

bool timer_expired(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return GuestCall(rdram, ctx).call(routine::frame_timer_expired) != 0;
}

void pak_check(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(0).u32(1).call(routine::controller_pak_check);
}

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound, std::uint32_t a2) {
    GuestCall(rdram, ctx).u32(sound).u32(0).u32(a2).u32(0).call(routine::sound_play_if_enabled);
}

// race_results_rank adds to the tie count without clearing it, so callers should rank once per
// race end.
void rank(std::uint8_t* rdram, GuestCpuContext* ctx) { GuestCall(rdram, ctx).call(routine::race_results_rank); }

// Raises both end flags. From the next frame g_parts_not_wanted makes run_racing skip the end
// tests and go to run_race_over.
void over(std::uint8_t* rdram) {
    write_u8(rdram, g_parts_not_wanted.address, 1);
    write_u8(rdram, g_race_end_flag.address, 1);
}

void fade_out_sound(std::uint8_t* rdram, GuestCpuContext* ctx) {
    call_sound_cmd_post_level(rdram, ctx, kEndFadeLevel, kEndFadeSeconds, 1, 0);
}

// Asks for the ended phase and releases the recordings and the race display. It does not rank the
// players; where an order is needed, the caller has seen to it before.
void leave_race(std::uint8_t* rdram, GuestCpuContext* ctx) {
    request(rdram, race_phase::kEnded);
    GuestCall(rdram, ctx).call(routine::race_recordings_release);
    GuestCall(rdram, ctx).call(routine::race_hud_release);
}

// First phase of a race. The model entries have to be decided before the world set-up that follows
// in the same frame.
void run_requested(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_game_mode_return.address, 1);
    GuestCall(rdram, ctx).call(routine::init_state_begin);
    GuestCall(rdram, ctx).call(routine::race_model_entries_setup);
    // Copies the setting as it stands when the race is requested, so a change to the setting
    // during the race leaves this race's pace mode alone.
    write_u8(rdram, g_pace_mode.address, mem_u8(rdram, g_setting_26.address));
    request(rdram, race_phase::kWorldSetUp);
}

// False when the world could not be built yet; the phase then runs again next frame.
bool run_world_set_up(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (GuestCall(rdram, ctx).u32(1).u32(0).call(routine::race_world_setup) == 0) {
        // A failed set-up still runs the pak check, so that goes on while the phase is being
        // repeated.
        pak_check(rdram, ctx);
        return false;
    }
    // Tells run_start_count that the countdown timer has not been started for this race yet.
    write_u8(rdram, g_race_start_pending.address, 1);
    request(rdram, race_phase::kStartCount);
    GuestCall(rdram, ctx).u32(0).call(routine::players_clear_input);
    return true;
}

// Runs on every frame of the countdown, the first time directly after a successful set-up. The
// whole setup sequence is repeated each frame; the start of the timer is guarded by its own flag.
void run_start_count(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // While a restart is flagged the phase does nothing at all: no spawns, and the countdown does
    // not advance.
    if (mem_u8(rdram, g_race_restart.address) != 0) return;
    GuestCall(rdram, ctx).call(routine::race_vehicles_spawn);
    GuestCall(rdram, ctx).call(routine::vehicles_frame_update);
    GuestCall(rdram, ctx).call(routine::race_setup_1);
    {
        // race_setup_2 finds the race records through s2.
        const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
        // The callee takes this register as an input, and it is one that callers expect to find
        // unchanged, so the old value goes back after the call.
        ctx->r[runtime::kS2] = runtime::sign_extend(g_vehicle_race_records.address);
        GuestCall(rdram, ctx)
            .s32(mem_s16(rdram, vehicle_race_record(0) + race::kVehicleNumber))
            .call(routine::race_setup_2);
        ctx->r[runtime::kS2] = saved_s2;
    }
    // Done once per race. The timer takes seconds while the race clock takes whole ticks: at 60
    // ticks per second, 3.5 seconds are 210 ticks.
    if (mem_u8(rdram, g_race_start_pending.address) != 0) {
        GuestCall(rdram, ctx).f32(kStartCountSeconds).call(routine::frame_timer_start);
        const float ticks = mem_f32(rdram, g_ticks_per_second.address) * kStartCountSeconds;
        GuestCall(rdram, ctx)
            .s32(runtime::guest_convert_to_s32(ticks, runtime::GuestRoundingMode::TowardZero))
            .call(routine::race_clock_set);
        // Lowered at once, or the timer would start again each frame and the countdown would never
        // run out.
        write_u8(rdram, g_race_start_pending.address, 0);
    }
    // Has to follow the timer start above, because it reads the time remaining.
    GuestCall(rdram, ctx).call(routine::race_start_countdown_step);
    GuestCall(rdram, ctx).call(routine::race_player_loop_stub);
    pak_check(rdram, ctx);
}

// Gives the seconds for the race timer. Types without a case here ask race_time_limit_get.
float time_limit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    switch (game_type(rdram)) {
        case 1:
            return kGameType1TimeLimit;
        case kGameTypeEvents:
            // Rule 0 plays for time, so 3 minutes give 180 seconds. Under the other rules the
            // match ends on a score or count, and the default limit applies.
            return mem_s32(rdram, g_type4_rule.address) == 0
                       ? static_cast<float>(kSecondsPerMinute * mem_s32(rdram, g_type4_minutes.address))
                       : kDefaultTimeLimit;
        case kGameTypePath:
            return kGameType5TimeLimit;
        case kGameTypeSides:
            // Here it is rule 1 that plays for time; the other rules get the fixed limit.
            return mem_s32(rdram, g_type6_rule.address) == 1
                       ? static_cast<float>(kSecondsPerMinute * mem_s32(rdram, g_type6_minutes.address))
                       : kGameType6TimeLimit;
        default: {
            // The call object is kept because its float result is read from it after the call.
            GuestCall call(rdram, ctx);
            call.call(routine::race_time_limit_get);
            return call.result_f32();
        }
    }
}

// Lasts one frame: starts the race timer, plays the start sound, resets the counters and asks for
// the racing phase.
void run_race_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).f32(time_limit(rdram, ctx)).call(routine::frame_timer_start);
    play(rdram, ctx, kStartSound, 1);
    const std::uint64_t saved_t0 = ctx->r[runtime::kT0];
    // The routine is entered with t0 at zero, and the caller's value is put back afterwards.
    ctx->r[runtime::kT0] = 0;
    GuestCall(rdram, ctx).call(routine::race_sound_levels_post);
    ctx->r[runtime::kT0] = saved_t0;
    GuestCall(rdram, ctx).call(routine::race_counters_reset);
    request(rdram, race_phase::kRacing);
    // Copies the bits of the float clock unchanged, so run_racing can read the value back as a
    // float. The first pak check of the race then comes more than three seconds from now.
    write_u32(rdram, kPakCheckClock, mem_u32(rdram, g_race_clock.address));
}

// The race-over flag holds only once the end check and every player agree; in the race types
// it is withdrawn again while the time limit still runs, so the end is weighed once more.
void run_race_over(std::uint8_t* rdram, GuestCpuContext* ctx) {
    bool ready = true;
    // With this flag set the players are not asked, and the end check alone decides.
    if (mem_u8(rdram, g_race_skip_ready_test.address) == 0) {
        const std::uint32_t count = players(rdram);
        for (std::uint32_t i = 0; i < count; ++i) {
            // There is no early exit: each player's test runs even after one has answered no.
            if (GuestCall(rdram, ctx).u32(i).call(routine::vehicle_ready_test) == 0) ready = false;
        }
    }
    // The end check stands before `ready`, so it is called every frame, also while a player is
    // still not ready.
    if (GuestCall(rdram, ctx).call(routine::race_end_check) != 0 && ready) {
        // events_end raises the flags without ranking, so that type is ranked here. The end tests
        // of the other types have ranked the players already.
        if (game_type(rdram) == kGameTypeEvents) rank(rdram, ctx);
        leave_race(rdram, ctx);
    }
    const std::int32_t type = game_type(rdram);
    // Withdrawing the end lets the next frame run the end tests again. The three excluded types
    // keep their end once it is found, whatever the timer says.
    if (!timer_expired(rdram, ctx) && type != kGameTypeEvents && type != kGameTypePath && type != kGameTypeSides) {
        write_u8(rdram, g_parts_not_wanted.address, 0);
        write_u8(rdram, g_race_end_flag.address, 0);
    }
}

// End test of game type 4 by rule: 0 ends on time, 1 when one player reaches the score target, 2
// when all players have reached the count target.
void events_end(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t count = players(rdram);
    switch (mem_s32(rdram, g_type4_rule.address)) {
        case 0:
            if (timer_expired(rdram, ctx)) over(rdram);
            break;
        case 1: {
            const std::int32_t target = mem_s32(rdram, g_type4_score_target.address);
            for (std::uint32_t k = 0; k < count; ++k) {
                if (mem_s32(rdram, g_vehicle_event_records.address + kEventRecordSize * k + kEventScore) >= target) {
                    over(rdram);
                    // One player at the target is enough, and stopping here raises the flags once.
                    break;
                }
            }
            break;
        }
        case 2: {
            const std::int32_t target = mem_s32(rdram, g_type4_count_target.address);
            std::uint32_t reached = 0;
            for (std::uint32_t k = 0; k < count; ++k) {
                // The count sits behind a guest pointer. The test below asks for 0x42 readable
                // bytes, enough to hold the 16-bit value at 0x40.
                const std::uint32_t parts = mem_u32(rdram, vehicle_record(k) + vehicle::kPartRecord);
                // A vehicle without its part record has counted nothing.
                if (runtime::guest_ram_bytes_from(parts) < kPartCount + 2) continue;
                if (runtime::mem_u16(rdram, parts + kPartCount) >= target) {
                    // The vehicle's state is set as soon as its own player is done, even though
                    // the match goes on for the others. With a target of 10 and counts of 10, 12
                    // and 9, two vehicles are marked and the race continues.
                    write_u8(rdram, vehicle_record(k) + vehicle::kState, 1);
                    ++reached;
                }
            }
            if (reached == count) over(rdram);
            break;
        }
        default:
            break;
    }
}

// End test of game type 6: under rule 0 a side loses once its count reaches the side size, under
// rule 1 the timer decides.
void sides_end(std::uint8_t* rdram, GuestCpuContext* ctx) {
    switch (mem_s32(rdram, g_type6_rule.address)) {
        case 0: {
            const std::uint32_t count = players(rdram);
            // The totals are rebuilt from the vehicle counts every frame. Without the clearing,
            // last frame's sums would be added in again and a side would seem to be out far too
            // soon.
            for (std::uint32_t s = 0; s < kSideCount; ++s) write_u8(rdram, g_type6_side_out.address + s, 0);
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint32_t side = mem_u8(rdram, kVehicleSides + k);
                // A vehicle whose side number is not 0 to 3 belongs to no total, and its number
                // must not be used as an index.
                if (side >= kSideCount) continue;
                const std::uint32_t entry = g_type6_side_out.address + side;
                write_u8(rdram, entry,
                         static_cast<std::uint8_t>(mem_u8(rdram, entry) +
                                                   mem_u8(rdram, vehicle_record(k) + vehicle::kTypeSixCount)));
            }
            const std::int32_t size = mem_s32(rdram, g_type6_side_size.address);
            for (std::uint32_t s = 0; s < kSideCount; ++s) {
                const std::int32_t out = mem_u8(rdram, g_type6_side_out.address + s);
                // Warns when a side is one short of the limit: with a side size of 3, a total of 2
                // sets it off. The flag is shared by all four sides, so the first side to get
                // there uses up the warning.
                if (mem_u8(rdram, g_type6_warning_played.address) == 0 && out + 1 == size) {
                    write_u8(rdram, g_type6_warning_played.address, 1);
                    play(rdram, ctx, kOneLeftSound, 2);
                }
                if (out >= size) {
                    // One ranking per race end: a second would count the ties twice.
                    rank(rdram, ctx);
                    over(rdram);
                    break;
                }
            }
            break;
        }
        case 1:
            if (timer_expired(rdram, ctx)) {
                rank(rdram, ctx);
                over(rdram);
            }
            break;
        default:
            break;
    }
}

// Laps as a signed byte of the race record with the player's own number.
std::int32_t laps_of(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_s8(rdram, vehicle_race_record(player) + race::kLaps);
}

// Every player's vehicle past the line: the race is over, with a note whether any player ran
// the full lap count.
void finish_line_end(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t count = players(rdram);
    for (std::uint32_t p = 0; p < count; ++p) {
        const std::uint32_t vehicle = mem_u8(rdram, player_record(p) + player_field::kIndex);
        // One vehicle still driving stops the whole test. A player with an index outside the six
        // counts as still driving, so the race does not end on a bad index.
        if (vehicle >= kVehicleCount || mem_u8(rdram, vehicle_record(vehicle) + vehicle::kFinished) == 0) return;
    }
    const std::int32_t laps = mem_s16(rdram, g_race_laps.address);
    bool reached = false;
    // Needs the exact lap count from at least one player: in a 3-lap race, laps of 3 and 2 store
    // 1, laps of 2 and 2 store 0.
    for (std::uint32_t p = 0; p < count; ++p) reached = reached || laps_of(rdram, p) == laps;
    write_u32(rdram, g_race_lap_target_reached.address, reached ? 1 : 0);
    if (mem_u8(rdram, g_race_skip_ready_test.address) != 0) write_f32(rdram, g_race_end_timer.address, 0.0f);
    // Raises g_parts_not_wanted alone. The next frame goes to run_race_over, which settles whether
    // the end holds.
    write_u8(rdram, g_parts_not_wanted.address, 1);
    rank(rdram, ctx);
    fade_out_sound(rdram, ctx);
}

// A time-trial entrant that is a loaded ghost (its record's owner byte not negative) does not
// sound the short-laps warning. The chain runs through guest pointers; a broken one counts as a
// live player.
bool follow(const std::uint8_t* rdram, std::uint32_t cell, std::uint32_t& value) {
    // Reading a pointer takes four bytes, so all four must lie inside guest RAM before it is
    // followed.
    if (runtime::guest_ram_bytes_from(cell) < 4) return false;
    value = mem_u32(rdram, cell);
    return true;
}

// Walks from the player's save handle to its cell, the save slot, the ghost's cell and at last the
// ghost record.
bool is_loaded_ghost(const std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t cell = mem_u32(rdram, g_player_save_handles.address + 4 * player);
    std::uint32_t slot = 0;
    std::uint32_t ghost_cell = 0;
    std::uint32_t ghost = 0;
    // The order of these tests matters: each step reads the address the previous one filled in,
    // and the first failure stops the walk. The last test asks for at least 6 bytes, so that the
    // byte at offset 5 can be read.
    if (cell == 0 || !follow(rdram, cell, slot) || !follow(rdram, slot + kSaveSlotGhostCell, ghost_cell) ||
        !follow(rdram, ghost_cell, ghost) || runtime::guest_ram_bytes_from(ghost) <= kGhostOwner) {
        return false;
    }
    return mem_s8(rdram, ghost + kGhostOwner) >= 0;
}

// End test for the game types that have no case of their own in run_racing; nothing happens until
// the timer has run out.
void time_limit_end(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (!timer_expired(rdram, ctx)) return;
    if (mem_u8(rdram, g_parts_not_wanted.address) == 0) {
        write_u8(rdram, g_parts_not_wanted.address, 1);
        rank(rdram, ctx);
        fade_out_sound(rdram, ctx);
    }
    const std::uint32_t count = players(rdram);
    const std::int32_t laps = mem_s16(rdram, g_race_laps.address);
    for (std::uint32_t p = 0; p < count; ++p) {
        // Players with the full lap count are passed over. The first one short of it settles the
        // matter and the function returns, so at most one warning sounds. If nobody is short,
        // g_race_end_flag is not raised here.
        if (laps_of(rdram, p) == laps) continue;
        if (!(game_type(rdram) == kGameTypeTimeTrial && is_loaded_ghost(rdram, p))) {
            play(rdram, ctx, kLapsShortSound, 1);
        }
        write_u8(rdram, g_race_end_flag.address, 1);
        return;
    }
}

// One frame of racing. The world is updated first, so the end tests see this frame's positions,
// laps and scores. A quit request comes before a pending end, and a pending end before the search
// for a new one.
void run_racing(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const float clock = mem_f32(rdram, g_race_clock.address);
    // The checks are spaced by the race clock: after one at 10.0, the next comes once the clock is
    // above 13.0.
    if (clock > mem_f32(rdram, kPakCheckClock) + kPakCheckInterval) {
        pak_check(rdram, ctx);
        write_f32(rdram, kPakCheckClock, mem_f32(rdram, g_race_clock.address));
    }
    GuestCall(rdram, ctx).call(routine::race_frame_update);
    GuestCall(rdram, ctx).call(routine::race_player_loop_stub);
    // Quitting goes straight to ranking and leaving, without asking the end check or the players.
    if (mem_u8(rdram, g_race_end_request.address) != 0) {
        rank(rdram, ctx);
        leave_race(rdram, ctx);
        return;
    }
    // An end was found in an earlier frame. Returning after run_race_over keeps the end tests from
    // ranking the players again in this frame.
    if (mem_u8(rdram, g_parts_not_wanted.address) != 0) {
        run_race_over(rdram, ctx);
        return;
    }
    switch (game_type(rdram)) {
        case kGameTypeEvents:
            events_end(rdram, ctx);
            break;
        case kGameTypeSides:
            sides_end(rdram, ctx);
            break;
        case 0:
        case 1:
        case 3:
            finish_line_end(rdram, ctx);
            break;
        default:
            time_limit_end(rdram, ctx);
            break;
    }
}

// Lasts one frame: resets the vehicles, stops their sounds, releases the players' nodes and starts
// a four-second timer before asking for the results phase.
void run_ended(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t k = 0; below_active_count(rdram, k); ++k) {
        // The three steps of a turn pick their vehicle differently: the reset uses the number in
        // race record k, the flag belongs to vehicle record k, and the spawn uses that record's
        // own index.
        GuestCall(rdram, ctx)
            .s32(mem_s16(rdram, vehicle_race_record(k) + race::kVehicleNumber))
            .call(routine::vehicle_race_record_reset);
        const std::uint32_t flags = vehicle_record(k) + vehicle::kFlags;
        // Clears the held bit and keeps the other flags of the word.
        write_u32(rdram, flags, mem_u32(rdram, flags) & ~kVehicleHeld);
        GuestCall(rdram, ctx)
            .u32(mem_u8(rdram, vehicle_record(k) + vehicle::kOwnIndex))
            .call(routine::vehicle_objects_spawn);
    }
    GuestCall(rdram, ctx).call(routine::vehicles_sounds_stop);
    GuestCall(rdram, ctx).call(routine::players_release_nodes);
    GuestCall(rdram, ctx).f32(kRaceEndedSeconds).call(routine::frame_timer_start);
    request(rdram, race_phase::kResults);
}

void fog_follows_views(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if ((mem_u32(rdram, g_game_mode.address) & race_phase::kFoggedViews) == 0) return;
    // Limited to the number of view records, because each view's position is read from its record.
    // A negative count runs no turns.
    const std::int32_t views = std::min<std::int32_t>(mem_s16(rdram, g_view_count.address), kViewRecordCount);
    for (std::int32_t i = 0; i < views; ++i) {
        GuestCall(rdram, ctx)
            .s32(i)
            .u32(view_record(static_cast<std::uint32_t>(i)) + view_field::kPosition)
            .call(routine::view_fog_setup);
    }
}

}  // namespace

// The bits are tested in phase order and the first match wins, so one branch runs even if several
// bits are set. The mode is read once at the top; requests made during the frame do not change the
// branch.
void race_start_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    if ((mode & race_phase::kRequested) != 0) {
        run_requested(rdram, ctx);
        // The countdown follows in the same frame, but only after a set-up that succeeded. A
        // failed one leaves the world set-up request in place.
        if (run_world_set_up(rdram, ctx)) run_start_count(rdram, ctx);
    } else if ((mode & race_phase::kWorldSetUp) != 0) {
        if (run_world_set_up(rdram, ctx)) run_start_count(rdram, ctx);
    } else if ((mode & race_phase::kStartCount) != 0) {
        run_start_count(rdram, ctx);
    } else if ((mode & race_phase::kRaceStart) != 0) {
        run_race_start(rdram, ctx);
    } else if ((mode & race_phase::kRacing) != 0) {
        run_racing(rdram, ctx);
    } else if ((mode & race_phase::kEnded) != 0) {
        run_ended(rdram, ctx);
    } else if ((mode & race_phase::kResults) != 0) {
        GuestCall(rdram, ctx).call(routine::billboard_render);
    } else if ((mode & race_phase::kAfterResults) != 0) {
        GuestCall(rdram, ctx).call(routine::post_race_menu_update);
    }
    // Comes after the phase's work, so the fog uses the view positions as that work left them.
    fog_follows_views(rdram, ctx);
}

// The model routine takes two inputs in t0 and t1 besides its normal arguments. Both registers are
// restored, so a caller does not notice their use.
void select_vehicle_model(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle) {
    const std::uint64_t saved_t0 = ctx->r[runtime::kT0];
    const std::uint64_t saved_t1 = ctx->r[runtime::kT1];
    ctx->r[runtime::kT0] = 0;
    ctx->r[runtime::kT1] = vehicle;
    GuestCall(rdram, ctx)
        .u32(vehicle)
        .u32(mem_u8(rdram, vehicle_race_record(vehicle) + race::kModel))
        .u32(1)
        .call(routine::vehicle_model_select);
    ctx->r[runtime::kT0] = saved_t0;
    ctx->r[runtime::kT1] = saved_t1;
}

// Spawns the vehicles that race records name and that are marked for spawning. It is called every
// frame of the countdown.
void race_vehicles_spawn(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The count is read again after each spawn: the spawn may change it.
    for (std::uint32_t k = 0; below_active_count(rdram, k); ++k) {
        std::uint32_t v = 0;
        if (!record_vehicle(rdram, k, v)) continue;
        // The spawn mark is read from the race record numbered like the vehicle, not from record
        // k. If record 0 names vehicle 3, it is record 3 that decides.
        const std::uint32_t record = vehicle_race_record(v);
        if (mem_u8(rdram, record + race::kSpawn) == 0) continue;
        // The selected mark outlives the call, so a model is chosen once while the spawn below is
        // repeated on later frames.
        if (mem_u8(rdram, g_vehicle_model_selected.address + v) == 0) select_vehicle_model(rdram, ctx, v);
        write_u8(rdram, g_vehicle_model_selected.address + v, 1);
        GuestCall(rdram, ctx).u32(v).call(routine::vehicle_objects_spawn);
    }
}

// Puts the per-race values back to their start as the countdown ends.
void race_counters_reset(std::uint8_t* rdram, GuestCpuContext*) {
    write_u32(rdram, g_lead_sound_time.address, 0);
    write_u8(rdram, g_player_leading.address, 0);
    for (std::uint32_t k = 0; below_active_count(rdram, k); ++k) {
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            // Sets each previous position to the current one, so the two do not differ when racing
            // begins. Positions are 12 bytes apart with 4 per axis: vehicle 2, axis 1 is at offset
            // 28. The words are copied unconverted.
            write_u32(rdram, kVehiclePrevPositions + 12 * k + 4 * axis,
                      mem_u32(rdram, vehicle_record(k) + vehicle::kPosition + 4 * axis));
        }
        write_f32(rdram, vehicle_record(k) + vehicle::kStartValue, 0.0f);
    }
}

// Turns the remaining timer time plus an offset into the number shown, and asks for the race start
// when it reaches zero.
void race_start_countdown_step(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall call(rdram, ctx);
    call.call(routine::frame_timer_remaining);
    const float left = call.result_f32() + mem_f32(rdram, kCountdownOffset);
    // The fraction is cut off, so a sum of 1.2 shows 1, and 0.9 already shows 0 and starts the
    // race.
    const auto shown =
        static_cast<std::int16_t>(runtime::guest_convert_to_s32(left, runtime::GuestRoundingMode::TowardZero));
    runtime::write_u16(rdram, g_countdown_number.address, static_cast<std::uint16_t>(shown));
    if (shown <= 0) request(rdram, race_phase::kRaceStart);
}

void race_time_limit_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t track = mem_s8(rdram, g_current_track.address);
    float limit = kDefaultTimeLimit;
    // The table has one float for each of the six tracks. Another game type, or a track outside 0
    // to 5, gets the default of 600 seconds.
    if (game_type(rdram) == kGameTypeTimeTrial && track >= 0 && track < static_cast<std::int32_t>(kTrackCount)) {
        limit = mem_f32(rdram, kTrackTimeLimits + 4 * static_cast<std::uint32_t>(track));
    }
    runtime::return_f32(ctx, limit);
}

// Does no work for the players. It reports the player count, but at least 1, so a count of 0 or
// below still gives 1.
void race_player_loop_stub(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, std::max<std::int32_t>(1, mem_s16(rdram, g_player_count.address)));
}

namespace {

// Gives guest code access to these functions by routine. select_vehicle_model has no row;
// race_vehicles_spawn calls it directly.
constexpr runtime::GuestFunctionRow kRaceStartPhasesRows[] = {
    {routine::race_vehicles_spawn, race_vehicles_spawn, 0},
    {routine::race_player_loop_stub, race_player_loop_stub, 0},
    {routine::race_counters_reset, race_counters_reset, 0},
    {routine::race_time_limit_get, race_time_limit_get, 0},
    {routine::race_start_countdown_step, race_start_countdown_step, 0},
    {routine::race_start_update, race_start_update, 0},
};

}  // namespace

runtime::GuestFunctionRows race_start_phases_rows() { return kRaceStartPhasesRows; }

}  // namespace game
