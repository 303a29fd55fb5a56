#pragma once
// The sound settings page's drawing: its header and list boxes in the race, the flat list of
// its four rows, and the drum form whose rows are points of the 3D scene.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSoundPageRows = 4;
inline constexpr std::uint32_t kDrumRowBytes = 64;
inline constexpr std::uint32_t kDrumRowDepth = 0x08;  // float
inline constexpr std::uint32_t kDrumRowPoint = 0x30;  // three floats

// sound_page_boxes_create, sound_page_draw: a0 their descriptor (not read); v0 = 1.
void sound_page_boxes_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_page_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_page_drum_draw: no arguments.
void sound_page_drum_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_page_rows();

}  // namespace game
