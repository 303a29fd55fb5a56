// A vehicle's laps are counted from the gates it passes, in order, so a lap is the lap-line
// record entered once more after counting was armed. The record after the last one is the
// loop-back record, not record 0, because a track may open with records driven only once.
// Lap times are kept for the players only, eight laps each: the table holds no more, and a
// longer race would otherwise write into the next player's row.
#include "game/vehicle_simulation/lap_progress.h"

#include <algorithm>

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// RouteTable header words (s16).
constexpr std::uint32_t kLoopBackRecord = 0x02;
constexpr std::uint32_t kLapLineRecord = 0x04;
constexpr std::uint32_t kArmingRecord = 0x06;
constexpr std::uint32_t kRouteRecordCount = 0x08;

constexpr std::uint32_t kDemoRaceMode = 0x8;
constexpr std::int32_t kGameTypeNoLaps = 1;

constexpr std::uint32_t kLapRowBytes = kLapTimeSlots * 4;
// The row counts follow from the widths of the tables, so the range checks below keep in step with
// the tables' declared sizes.
constexpr std::uint32_t kLapRows = g_lap_times.width / kLapRowBytes;
constexpr std::uint32_t kDisplayRows = g_lap_display_timers.width / 4;
constexpr std::uint32_t kDigitBytes = g_lap_clock_digits.width / kDisplayRows;

// Sounds of the announcements.
constexpr std::uint32_t kLastLapSound = 74;
constexpr std::uint32_t kLapsLeftBase = 79;  // plus the laps left: "n laps"
constexpr std::uint32_t kLapsToGoSound = 80;
constexpr float kLapsLeftTimeout = 2.0f;
constexpr std::uint32_t kFinishSounds[] = {64, 68, 67};  // first, second, third place
constexpr std::uint32_t kOtherPlaceSound = 65;

constexpr std::uint32_t kCounterDigitLimit = 999;

bool laps_counted(const std::uint8_t* rdram) {
    return runtime::mem_s32(rdram, g_game_type.address) != kGameTypeNoLaps &&
           (runtime::mem_u32(rdram, g_game_mode.address) & kDemoRaceMode) == 0;
}

void play(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t sound, std::uint32_t vehicle) {
    if (mem_u8(rdram, g_sound_effects_enabled.address) == 0) {
        return;
    }
    GuestCall(rdram, ctx).u32(sound).u32(vehicle).u32(1).u32(1).call(routine::sound_play);
}

void announce(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t v, std::uint32_t race_record) {
    const std::int16_t race_laps = mem_s16(rdram, g_race_laps.address);
    const std::int8_t laps = mem_s8(rdram, race_record + race::kLaps);
    const std::int32_t remaining = race_laps - laps;
    const std::int8_t before = mem_s8(rdram, g_laps_left_announced.address);
    // The announced count is shared by all vehicles and can only fall here. In a race of 5 laps,
    // the first vehicle to complete lap 3 lowers it from 3 to 2 and is announced; the next one to
    // do so leaves it at 2 and is silent.
    const std::int8_t announced = static_cast<std::int8_t>(std::min<std::int32_t>(before, remaining));
    runtime::write_u8(rdram, g_laps_left_announced.address, static_cast<std::uint8_t>(announced));
    // The finish below does not depend on the shared count, so a vehicle that finishes after
    // another still gets its own flags and sound.
    if (laps != race_laps) {
        if (announced == before) {
            return;
        }
        if (announced == 1) {
            play(rdram, ctx, kLastLapSound, v);
            return;
        }
        // Queued whether effects are on or not: the sequence runner decides what plays.
        GuestCall(rdram, ctx)
            .u32(0)
            .f32(kLapsLeftTimeout)
            .u32(1)
            .u32(0)
            .u32(2)
            .u32(static_cast<std::uint32_t>(announced + static_cast<std::int32_t>(kLapsLeftBase)))
            .u32(kLapsToGoSound)
            .call(routine::sound_sequence_post);
        return;
    }
    runtime::write_u8(rdram, g_vehicle_finished_flags.address + v, 1);
    runtime::write_f32(rdram, g_vehicle_finish_elapsed.address + 4 * v, mem_f32(rdram, g_frame_elapsed.address));
    const std::uint32_t vehicle_rec = vehicle_record(v);
    // The place counts from 0: place 1 plays sound 68, while place 3 and up, or a negative place,
    // plays 65.
    const std::int8_t place = mem_s8(rdram, vehicle_rec + vehicle::kPlace);
    const std::uint32_t sound =
        place >= 0 && place < 3 ? kFinishSounds[static_cast<std::uint32_t>(place)] : kOtherPlaceSound;
    play(rdram, ctx, sound, v);
    runtime::write_u8(rdram, vehicle_rec + vehicle::kSettledLatchA, 1);
    runtime::write_u8(rdram, vehicle_rec + vehicle::kSettledLatchB, 1);
    // Only bit 0 is set; the other bits of the phase byte are kept.
    runtime::write_u8(rdram, vehicle_rec + vehicle::kBlinkPhase, mem_u8(rdram, vehicle_rec + vehicle::kBlinkPhase) | 1);
    runtime::write_f32(rdram, vehicle_rec + vehicle::kBlinkStartClock, 0.0f);
    runtime::write_u8(rdram, race_record + race::kSettledLatchA, 1);
    runtime::write_u8(rdram, race_record + race::kSettledLatchB, 1);
    runtime::write_u32(rdram, race_record + race::kFlags,
                       runtime::mem_u32(rdram, race_record + race::kFlags) & ~race::kFlagBlink);
}

// Float to unsigned as the console's compiled code does it: values from 2^31 up are converted
// after taking 2^31 off and get the top bit back.
std::uint32_t truncate_unsigned(float value) {
    constexpr std::uint32_t kTopBit = 1u << 31;
    constexpr auto kTwo31 = static_cast<float>(kTopBit);
    // A signed conversion cannot hold values from 2^31 up. For 3000000000 the rest, 852516352, is
    // converted and the top bit put back gives 3000000000.
    if (value < kTwo31) {
        return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
    }
    return static_cast<std::uint32_t>(
               runtime::guest_convert_to_s32(value - kTwo31, runtime::GuestRoundingMode::TowardZero)) |
           kTopBit;
}

}  // namespace

void vehicle_checkpoint_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t race_record = runtime::arg_u32(rdram, ctx, 0);
    // The clock is kept as raw float bits and handed on unchanged, so no conversion can alter it
    // on its way to the lap routines.
    const std::uint32_t clock_bits = runtime::arg_u32(rdram, ctx, 1);
    const auto v = static_cast<std::uint32_t>(mem_s16(rdram, race_record + race::kVehicleNumber));
    const std::uint32_t table = g_route_table_data.address;

    // The gate that was next has just been passed, so it becomes the current one before its
    // successor is worked out.
    const std::int16_t current = mem_s16(rdram, race_record + race::kNextRoute);
    runtime::write_u16(rdram, race_record + race::kCurrentRoute, static_cast<std::uint16_t>(current));
    std::int16_t next = static_cast<std::int16_t>(current + 1);
    // With 10 records and loop-back record 2, passing record 9 gives 10, which is replaced by 2.
    if (next == mem_s16(rdram, table + kRouteRecordCount)) {
        next = mem_s16(rdram, table + kLoopBackRecord);
    }
    runtime::write_u16(rdram, race_record + race::kNextRoute, static_cast<std::uint16_t>(next));

    const std::int16_t lap_line = mem_s16(rdram, table + kLapLineRecord);
    const bool armed = mem_u8(rdram, race_record + race::kLapsArmed) != 0;
    // armed holds the value from before this gate. If the arming record is also the lap line, the
    // first pass arms the count and the second one is the first lap. Arming before this test would
    // count a lap too many.
    const bool lap = current == lap_line && armed && laps_counted(rdram);
    if (lap) {
        // The count is raised before the final-stretch and finish tests below, which both need the
        // new number.
        runtime::write_u8(rdram, race_record + race::kLaps,
                          static_cast<std::uint8_t>(mem_u8(rdram, race_record + race::kLaps) + 1));
    }
    if (!armed && current == mem_s16(rdram, table + kArmingRecord)) {
        runtime::write_u8(rdram, race_record + race::kLapsArmed, 1);
    }

    const bool shown =
        mem_u8(rdram, model_entry_address(v) + model_entry::kDriverSlot) == model_entry::kShownDriverSlot;
    const std::int16_t race_laps = mem_s16(rdram, g_race_laps.address);
    if (shown) {
        // This asks for less than a counted lap: the vehicle need not be armed. The first crossing
        // of the line therefore also sets the line clock from which the next split is measured.
        if (current == lap_line && (runtime::mem_u32(rdram, g_game_mode.address) & kDemoRaceMode) == 0) {
            GuestCall(rdram, ctx).u32(v).u32(clock_bits).call(routine::lap_time_show);
        }
        // True when the next gate completes the race: with 3 laps to drive, once 2 are counted and
        // the lap line comes next.
        const bool final_stretch = next == lap_line && mem_s8(rdram, race_record + race::kLaps) + 1 == race_laps;
        runtime::write_u8(rdram, g_final_stretch.address, final_stretch ? 1 : 0);
    }
    if (!lap) {
        return;
    }
    GuestCall(rdram, ctx).u32(v).u32(clock_bits).call(routine::lap_time_record);
    // Tested for equality and guarded by the finished byte, so laps driven after the end, or a
    // vehicle already marked as finished, do not record a finish again.
    if (mem_s8(rdram, race_record + race::kLaps) == race_laps &&
        mem_s8(rdram, vehicle_record(v) + vehicle::kFinished) == 0) {
        GuestCall(rdram, ctx).u32(v).u32(clock_bits).call(routine::vehicle_finish_record);
    }
    // In a time trial only vehicle 0 is announced. The lap and the finish have already been
    // recorded for the others.
    if (!shown || (runtime::mem_s32(rdram, g_game_type.address) == kGameTypeTimeTrial && v != 0)) {
        return;
    }
    announce(rdram, ctx, v, race_record);
}

void lap_time_record(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t v = runtime::arg_u32(rdram, ctx, 0);
    const float clock = runtime::arg_f32_bits(rdram, ctx, 1);
    // The row test also covers a negative vehicle number, which passes the signed comparison with
    // the player count but is huge as an unsigned value.
    if (!laps_counted(rdram) || static_cast<std::int32_t>(v) >= mem_s16(rdram, g_player_count.address) ||
        v >= kLapRows) {
        return;
    }
    const std::uint32_t k = mem_u8(rdram, g_lap_counts.address + v);
    // Once the row is full, a further lap is dropped altogether and cannot improve the best time
    // either.
    if (k >= kLapTimeSlots) {
        return;
    }
    const std::uint32_t row = g_lap_times.address + kLapRowBytes * v;
    // The clock runs over the whole race, so the earlier laps are taken off it: a clock of 95
    // after laps of 30 and 32 gives 33. This needs the row's first k entries to be the laps before
    // this one.
    float duration = clock;
    for (std::uint32_t j = 0; j < k; ++j) {
        duration = duration - mem_f32(rdram, row + 4 * j);
    }
    runtime::write_f32(rdram, row + 4 * k, duration);
    const std::uint32_t best = g_best_lap_times.address + 4 * v;
    // The best time must start out larger than any real lap; a starting value of 0 would never be
    // replaced.
    if (mem_f32(rdram, best) > duration) {
        runtime::write_f32(rdram, best, duration);
    }
    runtime::write_u8(rdram, g_lap_counts.address + v, static_cast<std::uint8_t>(k + 1));
}

void lap_time_show(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t v = runtime::arg_u32(rdram, ctx, 0);
    const float clock = runtime::arg_f32_bits(rdram, ctx, 1);
    // The display tables have a row per player only.
    if (v >= kDisplayRows) {
        return;
    }
    runtime::write_f32(rdram, g_lap_display_timers.address + 4 * v, kLapDisplaySeconds);
    const std::uint32_t line_clock = g_lap_line_clocks.address + 4 * v;
    // The split needs the previous crossing's clock, so it is computed before that clock is
    // overwritten.
    runtime::write_f32(rdram, g_lap_splits.address + 4 * v, clock - mem_f32(rdram, line_clock));
    runtime::write_f32(rdram, line_clock, clock);
    // The float goes first because float_to_digit_codes reads it from f12 and the output address
    // and format from the second and third argument places.
    GuestCall(rdram, ctx)
        .f32(clock)
        .u32(g_lap_clock_digits.address + kDigitBytes * v)
        .u32('f')
        .call(routine::float_to_digit_codes);
}

void float_to_digit_codes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    float value = runtime::fpr_float(*ctx, 12);
    const std::uint32_t out = runtime::arg_u32(rdram, ctx, 1);
    const auto format = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 2));
    // A negative value is shown as zero; the unsigned conversion below is meant for values from 0
    // up.
    if (value < 0.0f) {
        value = 0.0f;
    }
    if (format == 'c') {
        // The cap keeps the number to three digits, so 1234 shows as 999 and 57 gives 0, 5, 7. The
        // codes are the digit values, not characters, so the closing 0 looks the same as a digit
        // 0.
        const std::uint32_t n = std::min(truncate_unsigned(value), kCounterDigitLimit);
        runtime::write_u8(rdram, out + 0, static_cast<std::uint8_t>(n / 100 % 10));
        runtime::write_u8(rdram, out + 1, static_cast<std::uint8_t>(n / 10 % 10));
        runtime::write_u8(rdram, out + 2, static_cast<std::uint8_t>(n % 10));
        runtime::write_u8(rdram, out + 3, 0);
        runtime::return_u32(ctx, 3);
        return;
    }
    if (format == 'f') {
        // Writes minutes, seconds and hundredths, two digits each, and a closing 0, so the output
        // needs 7 bytes: 83.5 gives 0, 1, 2, 3, 5, 0. Minutes start again at 00 after 99.
        const std::uint32_t s = truncate_unsigned(value);
        const std::uint32_t m = s / 60;
        runtime::write_u8(rdram, out + 0, static_cast<std::uint8_t>(m / 10 % 10));
        runtime::write_u8(rdram, out + 1, static_cast<std::uint8_t>(m % 10));
        runtime::write_u8(rdram, out + 2, static_cast<std::uint8_t>(s % 60 / 10));
        runtime::write_u8(rdram, out + 3, static_cast<std::uint8_t>(s % 60 % 10));
        const float hundredths = value * 100.0f;
        // The hundredths come from the whole value times 100, not from the fraction alone: 83.5
        // gives 8350, and the remainder is 50.
        const std::uint32_t h = truncate_unsigned(hundredths) % 100;
        runtime::write_u8(rdram, out + 4, static_cast<std::uint8_t>(h / 10));
        runtime::write_u8(rdram, out + 5, static_cast<std::uint8_t>(h % 10));
        runtime::write_u8(rdram, out + 6, 0);
    }
    // Format 'f' returns 0, unlike 'c', which returns its digit count. Any other format also ends
    // here, with nothing written.
    runtime::return_u32(ctx, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kLapProgressRows[] = {
    {routine::lap_time_record, lap_time_record, 0},
    {routine::float_to_digit_codes, float_to_digit_codes, 0},
    {routine::lap_time_show, lap_time_show, 0},
    {routine::vehicle_checkpoint_update, vehicle_checkpoint_update, 0},
};

}  // namespace

runtime::GuestFunctionRows lap_progress_rows() { return kLapProgressRows; }

}  // namespace game
