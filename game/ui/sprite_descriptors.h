#pragma once
// Sprite descriptors and their groups: a screen puts an image on the screen as a descriptor
// bound to one of the 200 sprite slots, makes whole groups of them from tables of templates in
// the game's data, and frees a group with one call. A template may name an update routine that
// runs at once and then every frame; answering 0 ends the descriptor.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// SpriteDescTemplate: 36 bytes of the game's data.
namespace sprite_template {
inline constexpr std::uint32_t kImage = 0x00;
inline constexpr std::uint32_t kX = 0x04;       // s16 offset from the group's origin
inline constexpr std::uint32_t kY = 0x06;       // s16
inline constexpr std::uint32_t kWidth = 0x08;   // s16, negative = the image's
inline constexpr std::uint32_t kHeight = 0x0A;  // s16, negative = the image's
inline constexpr std::uint32_t kRanges = 0x0C;  // four s16: the descriptor's +0x1C..+0x23
inline constexpr std::uint32_t kDepth = 0x14;   // u32, low half
inline constexpr std::uint32_t kAlpha = 0x18;   // u32, low byte
inline constexpr std::uint32_t kUpdate = 0x1C;  // update routine, 0 = none
inline constexpr std::uint32_t kFlags = 0x20;   // bits 0..30: the routine's parameter
inline constexpr std::uint32_t kBytes = 36;
}  // namespace sprite_template

// For resident code: a new descriptor of `image` at (x, y), 0 when none can be made.
std::uint32_t guest_sprite_desc_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t image,
                                      std::int16_t x, std::int16_t y);
// For resident code: frees the chain of descriptors that starts at `first`.
void guest_sprite_desc_group_free(std::uint8_t* rdram, std::uint32_t first);

// sprite_desc_alloc: a0 image, a1 x, a2 y; v0 the descriptor, 0 when none can be made.
void sprite_desc_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_desc_bind_image: a0 descriptor.
void sprite_desc_bind_image(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_desc_group_create: a0 origin x, a1 origin y, a2 templates, a3 count (s16); v0 the
// group's first descriptor, 0 when none survived.
void sprite_desc_group_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_desc_group_free: a0 the group's first descriptor (0 = nothing).
void sprite_desc_group_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sprite_descriptor_rows();

}  // namespace game
