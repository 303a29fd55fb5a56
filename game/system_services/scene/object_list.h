#pragma once
// The per-frame object pass: every active game object's update routine, then the fade of the
// element instance list (the marks laid on the track, each owning a UiElement).
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

namespace element_node {
inline constexpr std::uint32_t kNext = 0x00;
inline constexpr std::uint32_t kLastUpdate = 0x08;  // float, seconds of the frame clock
inline constexpr std::uint32_t kElement = 0x0C;     // UiElement guest address
inline constexpr std::uint32_t kCentre = 0x10;      // Vec3, set when the mark ends
inline constexpr std::uint32_t kColour = 0x1C;      // RGBA word; alpha is byte 0x1F
inline constexpr std::uint32_t kAlpha = 0x1F;
inline constexpr std::uint32_t kFading = 0x20;  // nonzero: fading out
}  // namespace element_node

// object_list_run: no arguments. Each active object's routine (word +0x14) gets a0 = the
// object and a1 = 1; then the element fade runs.
void object_list_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_element_list_fade: no arguments.
void ui_element_list_fade(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows object_list_rows();

}  // namespace game
