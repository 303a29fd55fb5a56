// When a race ends (or is quit) the players are put in result order for the results screens
// and the records: by race position in the race types, by score in game type 4, and by knock
// count and then by their side's total in game type 6. The order comes from a stable
// neighbour-swap sort over the players, so players with equal keys keep the order they
// already had. Ties with the first place are marked, never cleared here: the end-of-race
// bookkeeping starts them afresh for each race.
#include "game/world/race_results_order.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kEventScore = 0x14;  // VehicleEventRecord: s32
constexpr std::uint32_t kEventRecordSize = 120;
constexpr std::uint32_t kSideCount = 4;
constexpr std::uint32_t kRanks = 4;  // g_finish_order and the tie flags hold a byte per rank

enum class Key { Position, Score, Knocks, SideTotal };

// The vehicle a player's race record drives, kept inside the six records.
std::uint32_t vehicle_of(const std::uint8_t* rdram, std::uint32_t player) {
    const std::int16_t v = mem_s16(rdram, vehicle_race_record(player % kVehicleCount) + race::kVehicleNumber);
    return static_cast<std::uint32_t>(v) % kVehicleCount;
}

std::int32_t key_of(const std::uint8_t* rdram, std::uint32_t player, Key key) {
    const std::uint32_t v = vehicle_of(rdram, player);
    switch (key) {
        case Key::Score:
            return mem_s32(rdram, g_vehicle_event_records.address + kEventRecordSize * v + kEventScore);
        case Key::Knocks:
            return mem_s8(rdram, vehicle_record(v) + vehicle::kTypeSixCount);
        case Key::SideTotal: {
            const std::uint32_t side = mem_u8(rdram, kVehicleSides + v);
            return side < kSideCount ? mem_s8(rdram, g_type6_side_out.address + side) : 0;
        }
        case Key::Position:
        default:
            return mem_s8(rdram, vehicle_record(v) + vehicle::kResultChoice);
    }
}

bool largest_first(Key key) { return key != Key::Position; }

// n - 1 passes over neighbours; a pair swaps only when the right one strictly comes first.
void neighbour_sort(std::uint8_t* rdram, std::uint32_t n, Key key) {
    const std::uint32_t order = g_finish_order.address;
    for (std::uint32_t pass = 0; pass + 1 < n; ++pass) {
        for (std::uint32_t j = 0; j + 1 < n; ++j) {
            const std::uint8_t left = mem_u8(rdram, order + j);
            const std::uint8_t right = mem_u8(rdram, order + j + 1);
            const std::int32_t a = key_of(rdram, left, key);
            const std::int32_t b = key_of(rdram, right, key);
            if (largest_first(key) ? b > a : b < a) {
                write_u8(rdram, order + j, right);
                write_u8(rdram, order + j + 1, left);
            }
        }
    }
}

}  // namespace

void race_results_rank(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    const std::int32_t views = std::min<std::int32_t>(mem_s16(rdram, g_view_count.address), kRanks);
    for (std::int32_t i = 0; i < views; ++i) {
        write_u8(rdram, g_finish_order.address + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(i));
    }
    const auto n =
        static_cast<std::uint32_t>(std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kRanks));
    const std::int32_t type = mem_s32(rdram, g_game_type.address);
    const Key primary = type == kGameTypeEvents ? Key::Score : type == kGameTypeSides ? Key::Knocks : Key::Position;
    if (n > 1) {
        neighbour_sort(rdram, n, primary);
        if (type == kGameTypeSides) neighbour_sort(rdram, n, Key::SideTotal);
    }
    if (n < 2) return;
    const std::int32_t first = key_of(rdram, mem_u8(rdram, g_finish_order.address), primary);
    for (std::uint32_t i = 1; i < n; ++i) {
        if (key_of(rdram, mem_u8(rdram, g_finish_order.address + i), primary) != first) continue;
        write_u8(rdram, g_result_tie_flags.address + i, 1);
        runtime::write_u32(rdram, g_result_tie_count.address,
                           static_cast<std::uint32_t>(mem_s32(rdram, g_result_tie_count.address) + 1));
    }
}

namespace {

constexpr runtime::GuestFunctionRow kRaceResultsOrderRows[] = {
    {routine::race_results_rank, race_results_rank, 0},
};

}  // namespace

runtime::GuestFunctionRows race_results_order_rows() { return kRaceResultsOrderRows; }

}  // namespace game
