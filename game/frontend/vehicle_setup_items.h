#pragma once
// The option items of the vehicle set-up screen: which of the nineteen item kinds a player's
// list holds, what a change of each does to the per-player value tables and the save profile,
// and the four stats the panel shows. The value tables keep a row of defaults and a row per
// player, thirteen columns (one per vehicle).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::int32_t kVehicleSetupItemKinds = 19;
inline constexpr std::int32_t kVehicleSetupVehicles = 13;

// Address of player `player`'s value for `vehicle` in a byte table (row 0 = defaults).
inline constexpr std::uint32_t item_byte_at(std::uint32_t table, std::uint32_t player, std::uint32_t vehicle) {
    return table + 13u * (1u + player) + vehicle;
}
// The same in a float table (rows of 52 bytes).
inline constexpr std::uint32_t item_float_at(std::uint32_t table, std::uint32_t player, std::uint32_t vehicle) {
    return table + 52u * (1u + player) + 4u * vehicle;
}

// fe_item_available: a0 item, a1 player; v0 1 when the item belongs in the player's list.
void fe_item_available(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_player_items_build: the player in the caller's t4; fills the player's item list and count.
// Leaves s0 changed.
void fe_player_items_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_player_stats_compute: a0 player; the player's four stats from the values of items 1 to 5.
void fe_player_stats_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The item under `player`'s cursor in the player's item list, 0 when the cursor is outside the
// list.
std::uint32_t vehicle_setup_item_under_cursor(const std::uint8_t* rdram, std::uint32_t player);
// Whether `item` is one of the five part items (items 1 to 5), whose values choose the vehicle's
// part models.
inline constexpr bool vehicle_setup_is_part_item(std::uint32_t item) { return item >= 1 && item <= 5; }

// Calls fe_player_items_build for `player` through its register interface.
void vehicle_setup_items_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t player);

// Changes the item under `player`'s cursor in `direction` (-1, +1, or 0 for the default), as
// the screen does on the frame the player presses a value button. Returns false when the item
// keeps the adjust sound quiet (item 1 in game type 6, item 12).
bool vehicle_setup_item_change(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t player,
                               std::int32_t direction);

runtime::GuestFunctionRows vehicle_setup_item_rows();

}  // namespace game
