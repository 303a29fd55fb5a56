// The race's mode handling asks every frame whether the race is over. A player's vehicle
// counts as at rest at speed 5.0 or below. In an elimination race a player that has not done
// all laps is not waited for (it may be knocked out); with several players there the end is
// timed instead, from the first player's last lap.
#include "game/vehicle_simulation/race_end.h"

#include <algorithm>

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr float kRestSpeed = 5.0f;
constexpr float kTimedEndSeconds = 4.0f;
// The low half of game type 4's end flag (big-endian word).
constexpr std::uint32_t kGameType4EndLowHalf = 2;

std::uint32_t timed_end(std::uint8_t* rdram) {
    const float timer = mem_f32(rdram, g_race_end_timer.address);
    const float frame = mem_f32(rdram, g_frame_seconds.address);
    if (timer > 0.0f) {
        const float advanced = timer + frame;
        runtime::write_f32(rdram, g_race_end_timer.address, advanced);
        return advanced > kTimedEndSeconds ? 1 : 0;
    }
    const std::int16_t players = std::min<std::int16_t>(mem_s16(rdram, g_player_count.address), kVehicleCount);
    const std::int16_t race_laps = mem_s16(rdram, g_race_laps.address);
    for (std::int16_t k = 0; k < players; ++k) {
        if (mem_s8(rdram, vehicle_race_record(static_cast<std::uint32_t>(k)) + race::kLaps) == race_laps) {
            runtime::write_f32(rdram, g_race_end_timer.address, frame);
        }
    }
    return 0;
}

std::uint32_t players_at_rest(const std::uint8_t* rdram, bool eliminates) {
    const std::int32_t game_type = runtime::mem_s32(rdram, g_game_type.address);
    std::int32_t examined = mem_s8(rdram, g_race_record_count.address);
    if (game_type == kGameTypeTimeTrial) {
        examined = std::min(examined, 1);
    }
    examined = std::min<std::int32_t>(examined, kVehicleCount);
    const std::int16_t race_laps = mem_s16(rdram, g_race_laps.address);
    for (std::int32_t i = 0; i < examined; ++i) {
        const std::int16_t v =
            mem_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(i)) + race::kVehicleNumber);
        if (v < 0 || static_cast<std::uint32_t>(v) >= kVehicleCount) {
            continue;
        }
        const std::uint32_t record = vehicle_race_record(static_cast<std::uint32_t>(v));
        if (mem_s8(rdram, record + race::kDriverKind) != kPlayerDriver) {
            continue;
        }
        if (eliminates && mem_s8(rdram, record + race::kLaps) != race_laps) {
            continue;
        }
        if (mem_f32(rdram, record + race::kSpeed) > kRestSpeed) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

void race_end_check(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool eliminates = runtime::mem_u8(rdram, g_reset_eliminates.address) != 0;
    if (eliminates && mem_s16(rdram, g_player_count.address) >= 2 &&
        runtime::mem_s32(rdram, g_timed_end_enabled.address) != 0) {
        runtime::return_u32(ctx, timed_end(rdram));
        return;
    }
    std::uint32_t done = players_at_rest(rdram, eliminates);
    if (done != 0 && runtime::mem_s32(rdram, g_game_type.address) == kGameTypeEvents) {
        done = static_cast<std::uint32_t>(
            static_cast<std::int32_t>(mem_s16(rdram, g_game_type4_end.address + kGameType4EndLowHalf)));
    }
    runtime::return_u32(ctx, done);
}

namespace {

constexpr runtime::GuestFunctionRow kRaceEndRows[] = {
    {routine::race_end_check, race_end_check, 0},
};

}  // namespace

runtime::GuestFunctionRows race_end_rows() { return kRaceEndRows; }

}  // namespace game
