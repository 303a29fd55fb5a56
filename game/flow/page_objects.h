#pragma once
// The 64-byte records of the settings pages' 3D objects (the options, sound and control
// assignment pages' rows, pointers and decorations): the object's kind, its scene node, the
// transform the node draws with and its position, and the calls that build, move, texture, show
// and free them.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

namespace page_object {
inline constexpr std::uint32_t kSize = 64;
inline constexpr std::uint32_t kKind = 0x00;      // word: index into the page's object name table
inline constexpr std::uint32_t kNode = 0x04;      // word: scene node index, -1 = none
inline constexpr std::uint32_t kNodeHalf = 0x06;  // the node index as a halfword
inline constexpr std::uint32_t kAngle = 0x08;     // float: a row's tilt or highlight, a pointer's spin
inline constexpr std::uint32_t kMatrix = 0x0C;    // 3x3 floats
inline constexpr std::uint32_t kPosition = 0x30;  // x, y, z floats
inline constexpr std::uint32_t kAlpha = 0x3C;     // byte: a row's fade
}  // namespace page_object

std::int32_t page_object_node(const std::uint8_t* rdram, std::uint32_t record);
// Finds the object definition named by entry `kind` of `names`, creates its node over the
// record's matrix (reset to the identity) with `flags`, stores it and gives it `colour`.
void page_object_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, std::uint32_t names,
                        std::uint32_t flags, std::uint32_t colour);
// Frees the record's node, if any, and marks it as none.
void page_object_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record);

void page_object_identity(std::uint8_t* rdram, std::uint32_t record);
void page_object_rotate_x(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, float angle);
void page_object_rotate_z(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, float angle);
void page_object_scale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, float factor);
void page_object_place(std::uint8_t* rdram, std::uint32_t record, float x, float y, float z);

// The texture entry of the image named `name` over every loaded resource slot.
std::uint32_t page_image_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t name);
void page_object_texture(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, std::uint32_t entry);
void page_object_colour(std::uint8_t* rdram, std::uint32_t record, std::uint32_t colour);
// Node flag changes: `mode` and `views` as scene_node_set_flags and scene_node_clear_flags take
// them.
void page_object_hide(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, std::uint32_t mode,
                      std::uint32_t views);
void page_object_show(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record, std::uint32_t views);

}  // namespace game
