// Finished vehicles are ordered by their times and a vehicle that left the race before its
// last lap by how far it got, behind every finisher: its value is nine laps' length less its
// distance, so it sorts after any plausible time, and it is then placed at the back of the
// field. The sorts only swap on a strict difference, so ties keep the race records' order.
// When the last human player crosses the line the race runs on for one more second.
#include "game/vehicle_simulation/finish_order.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Turns finish times and distances covered into the zero-based place byte of the vehicle records.
// vehicle_finish_record marks one vehicle finished, sorts the vehicles so marked and writes their
// places, then calls race_positions_update, which ranks the vehicles still racing by progress and
// fills the places between. The two work through the guest records in rdram, so the flag and time
// must be stored before the list is built. With six vehicles, two of them finished, one retired
// and three racing, the finishers take 0 and 1, the racers 2 to 4 and the retired one 5.
constexpr float kRetiredLaps = 9.0f;
constexpr float kRunOnSeconds = 1.0f;

struct FinishEntry {
    std::int16_t vehicle;
    float value;
};

// The count is a signed byte. Zero or a negative value gives an empty loop, and the cap at
// kVehicleCount keeps the fixed arrays below from overflowing.
std::uint32_t record_count(const std::uint8_t* rdram) {
    const std::int8_t count = mem_s8(rdram, g_race_record_count.address);
    return count <= 0 ? 0 : std::min<std::uint32_t>(static_cast<std::uint32_t>(count), kVehicleCount);
}

// The vehicle index of race record i, or -1 when it names no vehicle.
std::int32_t vehicle_of(const std::uint8_t* rdram, std::uint32_t i) {
    const std::int16_t v = mem_s16(rdram, vehicle_race_record(i) + race::kVehicleNumber);
    return v >= 0 && static_cast<std::uint32_t>(v) < kVehicleCount ? v : -1;
}

// Left the race before its last lap.
bool retired(const std::uint8_t* rdram, std::uint32_t vehicle, std::uint32_t race_record) {
    // Both tests are needed: a positive state alone also fits a vehicle whose lap count has
    // reached the race's laps, and that one ranks as a finisher.
    return mem_s8(rdram, vehicle_record(vehicle) + vehicle::kState) > 0 &&
           mem_s8(rdram, race_record + race::kLaps) < mem_s16(rdram, g_race_laps.address);
}

}  // namespace

void vehicle_finish_record(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t w = runtime::arg_u32(rdram, ctx, 0);
    const float time = runtime::arg_f32_bits(rdram, ctx, 1);
    // An index outside the field returns before anything is written, since it would address memory
    // past the vehicle records.
    if (w >= kVehicleCount) {
        return;
    }
    runtime::write_u8(rdram, vehicle_record(w) + vehicle::kFinished, 1);
    runtime::write_f32(rdram, vehicle_record(w) + vehicle::kFinishTime, time);

    // In a time trial only vehicle 0 is counted as a human, and its finish alone is enough to
    // start the run-on below.
    const bool playback = runtime::mem_s32(rdram, g_game_type.address) == kGameTypeTimeTrial;
    std::array<FinishEntry, kVehicleCount> list{};
    std::uint32_t n = 0;
    std::int32_t humans_finished = 0;
    const std::uint32_t count = record_count(rdram);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t l = vehicle_of(rdram, i);
        if (l < 0) {
            continue;
        }
        const auto vehicle = static_cast<std::uint32_t>(l);
        const std::uint32_t v_record = vehicle_record(vehicle);
        if (mem_s8(rdram, v_record + vehicle::kFinished) != 1) {
            continue;
        }
        const std::uint32_t r_record = vehicle_race_record(vehicle);
        float value = mem_f32(rdram, v_record + vehicle::kFinishTime);
        if (mem_s8(rdram, r_record + race::kDriverKind) == kPlayerDriver && (!playback || vehicle == 0)) {
            ++humans_finished;
        }
        if (retired(rdram, vehicle, r_record)) {
            // The further a retired vehicle got, the smaller its value. With a lap length of
            // 1000.5 the product 9004.5 truncates to 9004; progress of 4000 then leaves 5004 plus
            // the base and progress of 2500 leaves 6504 plus the base, so the first sorts ahead.
            const std::int32_t laps_length = runtime::guest_convert_to_s32(
                kRetiredLaps * mem_f32(rdram, g_lap_length.address), runtime::GuestRoundingMode::TowardZero);
            value = static_cast<float>(laps_length) + mem_f32(rdram, kRetiredOrderBase);
            value = value - mem_f32(rdram, v_record + vehicle::kProgress);
        }
        list[n++] = {static_cast<std::int16_t>(l), value};
    }

    const std::int16_t players = mem_s16(rdram, g_player_count.address);
    // The run-on starts only when the vehicle finishing now is itself a player's, and the
    // g_players_finished latch lets it happen once, so later finishers do not extend the timer
    // again.
    if (mem_s8(rdram, vehicle_race_record(w) + race::kDriverKind) == kPlayerDriver &&
        (humans_finished == players || (playback && humans_finished == 1)) &&
        runtime::mem_u8(rdram, g_players_finished.address) == 0) {
        runtime::write_u8(rdram, g_players_finished.address, 1);
        GuestCall(rdram, ctx).call(routine::frame_timer_remaining);
        const float remaining = runtime::fpr_float(*ctx, 0);
        // The extension is the difference to one second: with 0.25 seconds remaining it passes
        // 0.75, and with more than a second remaining the value is negative.
        GuestCall(rdram, ctx).f32(kRunOnSeconds - remaining).call(routine::frame_timer_extend);
    }

    if (n >= 2) {
        // Each pass carries the largest remaining value to the end, so the next pass can stop one
        // entry earlier.
        for (std::uint32_t pass = 0; pass + 1 < n; ++pass) {
            for (std::uint32_t k = 0; k + 1 < n - pass; ++k) {
                if (list[k + 1].value < list[k].value) {
                    std::swap(list[k], list[k + 1]);
                }
            }
        }
    }
    const std::int16_t field = mem_s16(rdram, g_race_vehicle_count.address);
    for (std::uint32_t k = 0; k < n; ++k) {
        const auto vehicle = static_cast<std::uint32_t>(list[k].vehicle);
        std::int32_t place = static_cast<std::int32_t>(k);
        if (retired(rdram, vehicle, vehicle_race_record(vehicle))) {
            // Retired entries are counted from the back of the field. With a field of 6 and three
            // entries, the retired one at k = 2 gets 6 - 3 + 2 = 5, the last place, while
            // finishers simply keep their index k.
            place = field - static_cast<std::int32_t>(n) + static_cast<std::int32_t>(k);
        }
        runtime::write_u8(rdram, vehicle_record(vehicle) + vehicle::kPlace, static_cast<std::uint8_t>(place));
    }
    // Runs last because a vehicle that has just left the racing group changes the places of those
    // still in it.
    GuestCall(rdram, ctx).call(routine::race_positions_update);
}

void race_positions_update(std::uint8_t* rdram, GuestCpuContext*) {
    const std::uint32_t count = record_count(rdram);
    if (count == 0) {
        return;
    }
    std::array<std::int16_t, kVehicleCount> racing{};
    // Indexed by vehicle number, not by position in racing, so swapping entries of racing leaves
    // the keys valid.
    std::array<std::int32_t, kVehicleCount> key{};
    std::uint32_t d = 0;
    std::uint32_t a = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t l = vehicle_of(rdram, i);
        if (l < 0) {
            continue;
        }
        const auto vehicle = static_cast<std::uint32_t>(l);
        // Retirement is tested first, so a retired vehicle is counted in a whether or not its
        // finished flag is set, and its place is not rewritten here.
        if (retired(rdram, vehicle, vehicle_race_record(i))) {
            ++a;
        } else if (mem_s8(rdram, vehicle_record(vehicle) + vehicle::kFinished) != 1) {
            racing[d++] = static_cast<std::int16_t>(l);
        }
    }
    for (std::uint32_t k = 0; k < d; ++k) {
        const auto vehicle = static_cast<std::uint32_t>(racing[k]);
        // Progress is compared in whole units: 1000.2 and 1000.9 both become 1000 and count as
        // level.
        key[vehicle] = runtime::guest_convert_to_s32(mem_f32(rdram, vehicle_record(vehicle) + vehicle::kProgress),
                                                     runtime::GuestRoundingMode::TowardZero);
    }
    const auto total = static_cast<std::int32_t>(count);
    // Selection sort, greatest distance first, which writes each place as soon as its vehicle is
    // found. On equal keys the entry met first stays the best.
    for (std::uint32_t i = 0; i < d; ++i) {
        std::uint32_t best = i;
        for (std::uint32_t j = i + 1; j < d; ++j) {
            if (key[static_cast<std::uint32_t>(racing[j])] > key[static_cast<std::uint32_t>(racing[best])]) {
                best = j;
            }
        }
        // The first racing place follows the finishers: with total 6, d 3 and a 1 it is 6 - 3 - 1
        // = 2, so i = 0 to 2 gives places 2, 3 and 4.
        const std::int32_t place =
            total - static_cast<std::int32_t>(d) - static_cast<std::int32_t>(a) + static_cast<std::int32_t>(i);
        runtime::write_u8(rdram, vehicle_record(static_cast<std::uint32_t>(racing[best])) + vehicle::kPlace,
                          static_cast<std::uint8_t>(place));
        std::swap(racing[i], racing[best]);
    }
}

namespace {

// Ties each guest routine to its host function.
constexpr runtime::GuestFunctionRow kFinishOrderRows[] = {
    {routine::race_positions_update, race_positions_update, 0},
    {routine::vehicle_finish_record, vehicle_finish_record, 0},
};

}  // namespace

runtime::GuestFunctionRows finish_order_rows() { return kFinishOrderRows; }

}  // namespace game
