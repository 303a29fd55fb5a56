#pragma once
// Game objects: 100 small records, each naming a scene node and an update routine, taken
// from a free list and run from the active list every race frame; and the model records,
// each naming the scene nodes of one model.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kGameObjectCapacity = 100;
inline constexpr std::uint32_t kGameObjectSize = 24;

namespace game_object {
inline constexpr std::uint32_t kNext = 0x00;
inline constexpr std::uint32_t kFrame = 0x04;    // s16
inline constexpr std::uint32_t kNode = 0x06;     // s16, -1 = none
inline constexpr std::uint32_t kVehicle = 0x08;  // s16
inline constexpr std::uint32_t kWord = 0x0C;
inline constexpr std::uint32_t kTimer = 0x10;    // float
inline constexpr std::uint32_t kRoutine = 0x14;  // guest address, 0 = none
}  // namespace game_object

inline constexpr std::uint32_t kModelRecordSize = 64;
inline constexpr std::uint32_t kModelRecordCount = 52;
inline constexpr std::uint32_t model_record(std::int32_t model) {
    return g_models.address + kModelRecordSize * static_cast<std::uint32_t>(model);
}
// The scene node named by a model record's word at `offset` (its low 16 bits, signed).
std::int32_t model_part_node(const std::uint8_t* rdram, std::int32_t model, std::uint32_t offset);

// --- For resident code calling them directly ---
std::uint32_t guest_object_alloc(std::uint8_t* rdram);
void guest_object_free(std::uint8_t* rdram, std::uint32_t object, bool unlink);
void guest_object_list_push(std::uint8_t* rdram, std::uint32_t object);
void guest_model_set_colour(std::uint8_t* rdram, std::int32_t model, std::uint32_t rgba);

// game_object_pool_init: every record free, chained in address order.
void game_object_pool_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_alloc: v0 a cleared object, not on any list, or 0.
void object_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_free: a0 object, a1 non-zero = unlink from the active list first.
void object_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_list_push: a0 object, pushed at the head of the active list.
void object_list_push(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// model_set_colour: a0 model (low 16 bits, signed), a1 address of a colour word.
void model_set_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows game_object_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_game_objects.width == kGameObjectSize * kGameObjectCapacity);
static_assert(g_models.width == kModelRecordSize * kModelRecordCount);

}  // namespace game
