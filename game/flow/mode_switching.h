#pragma once
// Leaving one mode and setting up the next: the set-up and release tables, the shared overlay
// area of the front-end code, the front-end and font resources, and the per-frame hand-over
// between the main thread and the game-init thread while the mode stays the same.
#include <cstdint>
#include <span>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/loading/overlay_loading.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Resources of the front end: the main menu, and two kept pinned with it.
inline constexpr std::int32_t kFrontendResources[] = {54, 58, 59};
inline constexpr std::int32_t kFontMetricsFirst = 38;
inline constexpr std::int32_t kFontImagesFirst = 22;
inline constexpr std::int32_t kFontCount = 16;

// Mode set-up: the first bit of the new mode in this order selects it.
struct ModeSetUp {
    std::uint32_t mode_bit;
    void (*run)(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
};
std::span<const ModeSetUp> mode_set_ups();

// mode_frame_update, mode_leave, font_resources_release, frontend_resources_pin,
// frontend_resources_unpin, func_800C9AE0: no arguments.
void mode_frame_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void mode_leave(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// overlay_a_set: a0 = 1 load overlay a, 0 release it.
void overlay_a_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void font_resources_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_ensure_pinned: the resource id in t0.
void resource_ensure_pinned(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frontend_resources_pin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void frontend_resources_unpin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void func_800C9AE0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows mode_switching_rows();

}  // namespace game
