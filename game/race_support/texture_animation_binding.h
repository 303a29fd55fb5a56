#pragma once
// Binding the track's texture animations once the track's resources are loaded: the names the
// records hold become the addresses of the palettes, display lists and images they animate.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The image of the first set-texture-image command of `list`, 0 when the list ends first.
std::uint32_t guest_display_list_find_image(const std::uint8_t* rdram, std::uint32_t list);

// track_texture_anims_bind: no arguments.
void track_texture_anims_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// display_list_find_image: a0 display list; v0 the image address.
void display_list_find_image(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows texture_animation_binding_rows();

}  // namespace game
