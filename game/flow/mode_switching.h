#pragma once
// Leaving one mode and setting up the next: the set-up and release tables, the shared overlay
// area of the front-end code, the front-end and font resources, and the per-frame hand-over
// between the main thread and the game-init thread while the mode stays the same.
#include <cstdint>
#include <span>

#include "game/system/guest_global.h"
#include "game/system_services/overlay_loading.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr GuestGlobal g_race_restart{0x80114650u, 1, "g_race_restart"};
// The frame hand-over bytes (the third, 0x80035472, is the system layer's g_hand_over_flag).
inline constexpr GuestGlobal g_frame_started{0x80035470u, 1, "g_frame_started"};
inline constexpr GuestGlobal g_main_frame_active{0x80035471u, 1, "g_main_frame_active"};
inline constexpr GuestGlobal g_text_lock_queue{0x801461D0u, 24, "g_text_lock_queue"};

// Game data: the front-end fog colour (red, green, blue) and the sound levels' fade times.
inline constexpr std::uint32_t kFogColorBytes = 0x80114691u;
inline constexpr std::uint32_t kStartupScreenFade = 0x80123FB4u;
inline constexpr std::uint32_t kTitleScreenFade = 0x80123FB8u;
inline constexpr std::uint32_t kTitleMusicFade = 0x80123FBCu;

// Overlay a's zero-initialised data (the area's bounds are the system services').
inline constexpr std::uint32_t kOverlayABssStart = 0x803B9A50u;
inline constexpr std::uint32_t kOverlayABssEnd = 0x803BAE20u;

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
GuestGlobals mode_switching_globals();

}  // namespace game
