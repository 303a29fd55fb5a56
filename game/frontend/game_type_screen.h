#pragma once
// The game type screen: once every player has a save, the players choose one of the seven game
// types from a column of 3D boards; which types are offered depends on the number of players
// and, for type 5, on their progress. All players steer it together.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kGameTypeModels = 13;
inline constexpr std::uint32_t kGameTypeMarkerModel = 7;

// The 64-byte records of the screen's 3D models.
namespace panel_entry {
inline constexpr std::uint32_t kBytes = 64;
inline constexpr std::uint32_t kKind = 0x00;    // s32, index into the screen's definition names
inline constexpr std::uint32_t kNode = 0x04;    // s32 scene node, -1 = none
inline constexpr std::uint32_t kValue = 0x08;   // float: tilt or spin
inline constexpr std::uint32_t kMatrix = 0x0C;  // 3x3 floats, followed by the position
inline constexpr std::uint32_t kPosition = 0x30;
}  // namespace panel_entry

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
