#pragma once
// The game type screen: once every player has a save, the players choose one of the seven game
// types from a column of 3D boards; which types are offered depends on the number of players
// and, for type 5, on their progress. All players steer it together.
#include <cstdint>

#include "game/frontend/panel_entry_records.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kGameTypeModels = 13;
inline constexpr std::uint32_t kGameTypeMarkerModel = 7;

// What the screen leaves with (g_game_type_exit).
namespace game_type_exit {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kChosen = 1;
inline constexpr std::int32_t kBack = 2;
}  // namespace game_type_exit

// overlay_a_func_80399D10: one frame of the screen; no arguments.
void overlay_a_func_80399D10(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_a_func_803998C0: the screen's set-up.
void overlay_a_func_803998C0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_game_type_models_update: places, tilts and shows the boards and the marker for this frame.
void fe_game_type_models_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_player_count_table_lookup: a0 game type; v0 non-zero when the players may choose it.
void fe_player_count_table_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows game_type_screen_rows();

}  // namespace game
