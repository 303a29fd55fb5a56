// The track map draws one marker per slot, and which vehicle a slot shows is decided here once
// a frame: slot c - 1 down takes the players' vehicles, the slots below them the vehicles of
// computer drivers by their place. The game's own walk counted slots down from the race's
// entry count and so wrote before the slot array with fewer entries than players, and past it
// with more entries than slots; only slots 0..5 are filled here, which keeps every write on
// the array and changes nothing for a race whose counts fit.
#include "game/main_loop/race_order.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/driver_kinds.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kTimedVehicles = 4;
constexpr std::uint32_t kDigitBytes = 8;
constexpr std::uint32_t kTimeFormat = 'f';
constexpr std::int8_t kNoVehicle = -1;

void write_times(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t v = 0; v < kTimedVehicles; ++v) {
        const std::uint32_t record = vehicle_record(v);
        const float time = runtime::mem_u8(rdram, record + vehicle::kFinished) == 1
                               ? runtime::mem_f32(rdram, record + vehicle::kRaceTime)
                               : runtime::mem_f32(rdram, g_race_clock.address);
        runtime::GuestCall(rdram, ctx)
            .f32(time)
            .u32(g_vehicle_time_digits.address + kDigitBytes * v)
            .u32(kTimeFormat)
            .call(routine::float_to_digit_codes);
    }
}

// The vehicle of each place 0..c-1; a place no record holds takes the last record's vehicle.
std::array<std::int16_t, kVehicleCount> place_order(const std::uint8_t* rdram, std::int32_t count) {
    std::array<std::int16_t, kVehicleCount> order{};
    for (std::int32_t k = 0; k < count; ++k) {
        std::int16_t vehicle = 0;
        for (std::int32_t j = 0; j < count; ++j) {
            vehicle = mem_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(j)) + race::kVehicleNumber);
            if (vehicle >= 0 && static_cast<std::uint32_t>(vehicle) < kVehicleCount &&
                mem_s8(rdram, vehicle_record(static_cast<std::uint32_t>(vehicle)) + vehicle::kPlace) == k) {
                break;
            }
        }
        order[static_cast<std::size_t>(k)] = vehicle;
    }
    return order;
}

void fill_slot(std::uint8_t* rdram, std::int32_t slot, std::int32_t vehicle) {
    if (slot < 0 || slot >= static_cast<std::int32_t>(kTrackMapSlots)) return;
    runtime::write_u8(rdram, g_track_map_vehicles.address + static_cast<std::uint32_t>(slot),
                      static_cast<std::uint8_t>(vehicle));
}

}  // namespace

void race_order_prepare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    write_times(rdram, ctx);
    for (std::uint32_t s = 0; s < kTrackMapSlots; ++s) {
        runtime::write_u8(rdram, g_track_map_vehicles.address + s, static_cast<std::uint8_t>(kNoVehicle));
    }
    // The slots count down from the entry count as given; the walks over race records stop at
    // the records that exist.
    const std::int32_t count = mem_s8(rdram, g_race_entry_count.address);
    std::int32_t records = count < 0 ? 0 : count;
    if (records > static_cast<std::int32_t>(kVehicleCount)) records = kVehicleCount;
    const auto order = place_order(rdram, records);

    std::int32_t filled = 0;
    const std::int32_t players = mem_s16(rdram, g_race_player_count.address);
    for (std::int32_t p = 0; p < players && p < static_cast<std::int32_t>(kPlayerRecordCount); ++p) {
        fill_slot(rdram, count - 1 - p, runtime::mem_u8(rdram, player_record(static_cast<std::uint32_t>(p))));
        ++filled;
    }
    for (std::int32_t k = 0; k < records && filled != count; ++k) {
        const std::int16_t vehicle = order[static_cast<std::size_t>(k)];
        if (vehicle < 0 || static_cast<std::uint32_t>(vehicle) >= kVehicleCount) continue;
        if (mem_s8(rdram, vehicle_race_record(static_cast<std::uint32_t>(vehicle)) + race::kDriverKind) ==
            kComputerDriver) {
            fill_slot(rdram, count - 1 - filled, vehicle);
            ++filled;
        }
    }
    runtime::write_u16(rdram, g_race_order_ready.address, 1);
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceOrderRows[] = {
    {routine::race_order_prepare, race_order_prepare, 0},
};

}  // namespace

runtime::GuestFunctionRows race_order_rows() { return kRaceOrderRows; }

}  // namespace game
