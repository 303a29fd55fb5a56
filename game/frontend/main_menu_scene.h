#pragma once
// The main menu's scene: the entries' signs that tilt up under the cursor, the player-count
// sign and marker beside entry 0, the fixed decorations and the spinning pointer, made on the
// menu's first frame, moved every frame and freed when the menu is left.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// MenuModelRecord: 60 bytes, 18 of them in g_main_menu_models.
namespace menu_model {
inline constexpr std::uint32_t kBytes = 60;
inline constexpr std::uint32_t kCount = 18;
inline constexpr std::uint32_t kModel = 0x00;     // s32, index into the model name table
inline constexpr std::uint32_t kNode = 0x04;      // s32 scene node, -1 = none
inline constexpr std::uint32_t kNodeHalf = 0x06;  // its low halfword, the node index
inline constexpr std::uint32_t kAngle = 0x08;     // float
inline constexpr std::uint32_t kMatrix = 0x0C;    // 3x3 floats
inline constexpr std::uint32_t kPosition = 0x30;  // x, y, z
// Roles: 0..9 the entries' signs, then these; 11..15 are fixed decorations.
inline constexpr std::uint32_t kPlayerCountSign = 10;
inline constexpr std::uint32_t kFirstDecoration = 11;
inline constexpr std::uint32_t kPointer = 16;
inline constexpr std::uint32_t kPlayerCountMarker = 17;
}  // namespace menu_model

// The guest address of MenuModelRecord `k`.
std::uint32_t menu_model_record(std::uint32_t k);

// The menu's music level and start, with `second` as the level call's second value.
void main_menu_sound_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float second);
// Frees the menu's descriptor group, screen helpers and nodes and marks it not set up.
void main_menu_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// fe_main_menu_setup and fe_main_menu_animate: no arguments.
void fe_main_menu_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_main_menu_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows main_menu_scene_rows();

}  // namespace game
