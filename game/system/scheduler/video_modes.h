#pragma once
// The game's choice of console video mode and the custom mode it derives from it for its
// screen size and the player's picture position.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_routines.h"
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

// The address of mode `index` of the table.
constexpr std::uint32_t video_table_mode(std::uint32_t index) {
    return g_video_mode_table.address + index * kViModeSize;
}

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

// The widths in the address home, checked against the layouts here.
static_assert(g_video_mode_table.width == 42 * kViModeSize);
static_assert(g_custom_mode_buffers.width == 2 * kViModeSize);

}  // namespace game
