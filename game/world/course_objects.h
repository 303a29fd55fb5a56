#pragma once
// The course's tables of object handles, images and colours, filled by name from the loaded
// resources before a race or for a front-end screen, and the decal choice of a model.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// A colour triple of the game data as the RGBA5551 word the palettes use (alpha set).
std::uint32_t palette_colour_word(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// course_objects_load: a0 load flag (0 converts the colour table only).
void course_objects_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// asset_name_format_load: a0 model number, a1 model entry number, a2 resource slot.
void asset_name_format_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// model_parts_apply_by_name: a0 model within the group, a1 group 0..3, a2 decal -1..10.
void model_parts_apply_by_name(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows course_objects_rows();

}  // namespace game
