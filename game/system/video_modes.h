#pragma once
// The game's choice of console video mode and the custom mode it derives from it for its
// screen size and the player's picture position.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// --- OSViMode: the 80-byte mode record, the words read or written here ---
inline constexpr std::uint32_t kViModeSize = 80;
inline constexpr std::uint32_t kViModeControl = 0x04;  // bit 0x40: the two fields differ
inline constexpr std::uint32_t kViModeWidth = 0x08;
inline constexpr std::uint32_t kViModeHStart = 0x1C;  // start in bits 16..25, end in bits 0..9
inline constexpr std::uint32_t kViModeXScale = 0x20;
inline constexpr std::uint32_t kViModeField0Origin = 0x28;
inline constexpr std::uint32_t kViModeField0YScale = 0x2C;
inline constexpr std::uint32_t kViModeField0VStart = 0x30;
inline constexpr std::uint32_t kViModeField1Origin = 0x3C;
inline constexpr std::uint32_t kViModeField1YScale = 0x40;
inline constexpr std::uint32_t kViModeField1VStart = 0x44;
inline constexpr std::uint32_t kViControlFieldsDiffer = 0x40;

// --- Section-0 data (from the ROM) ---
inline constexpr GuestGlobal g_video_mode_table{0x8002B1B0u, 42 * kViModeSize, "g_video_mode_table"};
// Per television standard: +0 extra width, +2 extra height, +4 default x offset, +6 default y offset.
inline constexpr GuestGlobal g_screen_defaults{0x8002AFF8u, 3 * 8, "g_screen_defaults"};
// Per television standard, exclusive bounds: horizontal start min/max, horizontal end
// min/max, vertical start min/max, vertical end min/max.
inline constexpr GuestGlobal g_screen_limits{0x8002AFC8u, 3 * 16, "g_screen_limits"};
inline constexpr GuestGlobal g_x_scale_factor{0x8002D4C0u, 4, "g_x_scale_factor"};
inline constexpr GuestGlobal g_y_scale_factor{0x8002D4C4u, 4, "g_y_scale_factor"};
inline constexpr GuestGlobal g_seconds_per_tick_50hz{0x8002D4C8u, 4, "g_seconds_per_tick_50hz"};
inline constexpr GuestGlobal g_seconds_per_tick_60hz{0x8002D4CCu, 4, "g_seconds_per_tick_60hz"};
// The two buffers the custom mode alternates between.
inline constexpr GuestGlobal g_custom_mode_buffers{0x8002EC00u, 2 * kViModeSize, "g_custom_mode_buffers"};

// --- State ---
inline constexpr GuestGlobal g_tv_standard{0x8002EBF8u, 2, "g_tv_standard"};
inline constexpr GuestGlobal g_video_mode_index{0x8002EBFAu, 2, "g_video_mode_index"};
inline constexpr GuestGlobal g_video_mode{0x8002EBFCu, 4, "g_video_mode"};
inline constexpr GuestGlobal g_video_mode_custom{0x8002B014u, 4, "g_video_mode_custom"};
inline constexpr GuestGlobal g_video_mode_countdown{0x8002B010u, 2, "g_video_mode_countdown"};
inline constexpr GuestGlobal g_vi_h_start_base{0x8002ECA0u, 2, "g_vi_h_start_base"};
inline constexpr GuestGlobal g_vi_v_start_base{0x8002ECA2u, 2, "g_vi_v_start_base"};
inline constexpr GuestGlobal g_vi_h_end_base{0x8002ECA4u, 2, "g_vi_h_end_base"};
inline constexpr GuestGlobal g_vi_v_end_base{0x8002ECA6u, 2, "g_vi_v_end_base"};
inline constexpr GuestGlobal g_screen_extra_width{0x8002ECA8u, 2, "g_screen_extra_width"};
inline constexpr GuestGlobal g_screen_extra_height{0x8002ECAAu, 2, "g_screen_extra_height"};
inline constexpr GuestGlobal g_screen_width{0x8002ECACu, 2, "g_screen_width"};
inline constexpr GuestGlobal g_screen_height{0x8002ECAEu, 2, "g_screen_height"};
inline constexpr GuestGlobal g_screen_offset_x{0x8002ECB0u, 2, "g_screen_offset_x"};
inline constexpr GuestGlobal g_screen_offset_y{0x8002ECB2u, 2, "g_screen_offset_y"};

// The television standard word the runtime stores at boot (1 = 60 Hz).
inline constexpr std::uint32_t kTvStandardWord = 0x80000300u;

// The address of mode `index` of the table.
constexpr std::uint32_t video_table_mode(std::uint32_t index) {
    return g_video_mode_table.address + index * kViModeSize;
}

// The game's viewport rescale (main game section), called by guest address with the new x
// and y scale factors in f12 and f14.
inline constexpr std::uint32_t kViewsRescale = 0x800A7508u;

// Guest routines.
// video_mode_select: a0 television standard, a1 mode index, a2 screen width, a3 screen height.
void video_mode_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void video_mode_build_custom(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void video_mode_apply_pending(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// video_mode_index_for_tv: v0 0, 14 or 28 by the television standard word.
void video_mode_index_for_tv(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void video_mode_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0, a1: addresses of the words that receive the x and y values.
void video_screen_offset_default(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void video_screen_offset_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// video_screen_offset_set: a0 horizontal, a1 vertical offset relative to the defaults.
void video_screen_offset_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code.
std::uint32_t mode_index_for_tv(const std::uint8_t* rdram);

runtime::GuestFunctionRows video_mode_rows();
GuestGlobals video_mode_globals();

}  // namespace game
