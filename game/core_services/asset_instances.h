#pragma once
// Asset instances (UiElement): small textured quad groups of up to four parts, each with a
// position, a texture-coordinate origin and a colour, all using one image of a loaded
// resource. The set-up routine, the flag routines and release, and three per-object routines
// of the race that drive instances every frame: the vehicle shadow, the vehicle marker and a
// vehicle colour-set switch.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kUiElementCount = 200;
inline constexpr std::uint32_t kUiElementSize = 88;

namespace ui_element {
inline constexpr std::uint32_t kPartCount = 0x00;  // s16, 0 = free
inline constexpr std::uint32_t kFlags = 0x02;      // u16
inline constexpr std::uint32_t kHandle = 0x04;     // u16 ResourceHandle
inline constexpr std::uint32_t kParts = 0x08;      // four 20-byte parts
inline constexpr std::uint32_t kPartSize = 20;
inline constexpr std::uint32_t kMaxParts = 4;
inline constexpr std::uint32_t kPartS = 0x0C;       // u16
inline constexpr std::uint32_t kPartT = 0x0E;       // u16
inline constexpr std::uint32_t kPartColour = 0x10;  // u32
inline constexpr std::uint16_t kMirrorSwap = 0x0080;
inline constexpr std::uint16_t kHasHandle = 0x0400;
inline constexpr std::uint16_t kUnscaled = 0x4000;
inline constexpr std::uint16_t kHidden = 0x8000;
}  // namespace ui_element

inline constexpr std::uint32_t ui_element_address(std::uint32_t index) {
    return g_ui_elements.address + kUiElementSize * index;
}

// For resident code calling it directly.
void guest_ui_element_setup(std::uint8_t* rdram, std::uint32_t element, std::int16_t part_count,
                            std::uint32_t positions, std::uint16_t handle, std::uint32_t colour, std::uint16_t flags,
                            bool store_handle);

// func_8008C074: a0 instance, a1 part count (0 = keep), a2 positions (0 = keep), a3 image
// handle, sp+16 colour address (0 = keep), sp+20 flags (0 = keep), sp+24 store the handle.
void func_8008C074(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_element_mark, ui_element_unmark: a0 instance. ui_element_flags_set/_clear: a0, a1 bits.
void ui_element_mark(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void ui_element_unmark(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void ui_element_flags_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void ui_element_flags_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// ui_element_release: a0 instance.
void ui_element_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_colour_set_select: a0 race object, a1 lit flag (s16).
void vehicle_colour_set_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_shadow_update: a0 race object, a1 0 = remove. vehicle_marker_update: a0 race object.
void vehicle_shadow_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_marker_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows asset_instance_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_ui_elements.width == kUiElementSize * kUiElementCount);

}  // namespace game
