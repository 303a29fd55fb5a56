#pragma once
// The control assignment page's 3D objects in each player's own view: an object per control row,
// a spinning marker beside the selected row and three still decorations; and the height of the
// page's list.
#include <cstdint>

#include "game/flow/page_objects.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Per player: 17 objects of 64 bytes (rows 0..11, row 10's companion, title, marker, two
// decorations).
namespace assign_object {
inline constexpr std::uint32_t kSize = page_object::kSize;
inline constexpr std::uint32_t kKind = page_object::kKind;
inline constexpr std::uint32_t kNode = page_object::kNode;
inline constexpr std::uint32_t kNodeHalf = page_object::kNodeHalf;
inline constexpr std::uint32_t kMatrix = page_object::kMatrix;
inline constexpr std::uint32_t kPosition = page_object::kPosition;
inline constexpr std::uint32_t kAlpha = page_object::kAlpha;
inline constexpr std::uint32_t kHighlight = page_object::kAngle;  // rows; the marker's spin angle
inline constexpr std::uint32_t kPerPlayer = 17;
inline constexpr std::uint32_t kRows = 12;
inline constexpr std::uint32_t kCompanion = 12;  // moves with row 10
inline constexpr std::uint32_t kTitle = 13;
inline constexpr std::uint32_t kMarker = 14;
inline constexpr std::uint32_t kDecorationA = 15;
inline constexpr std::uint32_t kDecorationB = 16;
}  // namespace assign_object

inline constexpr std::uint32_t kHiddenAssignRow = 8;

std::uint32_t assign_object_record(std::uint32_t player, std::uint32_t k);

// The routines with the player index as an ordinary parameter.
void assign_page_player_objects_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t player);
void assign_page_player_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t player);
void assign_page_player_objects_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t player);

// The guest entries: assign_page_lines_set (no arguments); assign_page_player_objects_create
// (player in the caller's stack word sp+0); assign_page_player_update (player in t2);
// assign_page_player_objects_free (player in s4).
void assign_page_lines_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void assign_page_player_objects_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void assign_page_player_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void assign_page_player_objects_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows control_assignment_objects_rows();

}  // namespace game
