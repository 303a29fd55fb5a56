#pragma once
// The decorations most front-end screens share: four textured quads of one repeating image,
// laid out for the current number of views, and a group of two descriptors. The quads scroll
// (the game world's scroll_quads) and keep their scroll position in the layout records, so a
// screen made again starts where the last one stopped.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kScreenHelperCount = 4;
inline constexpr std::uint32_t kScreenHelperViewCounts = 4;
inline constexpr std::uint32_t kScrollQuadRecordBytes = 56;

// ScrollQuadState: one decoration's record of a view count's layout.
namespace scroll_quad {
inline constexpr std::uint32_t kRight = 0x00;    // float, times the depth: x of corners 1 and 2
inline constexpr std::uint32_t kLeft = 0x04;     // float: x of corners 0 and 3
inline constexpr std::uint32_t kBottom = 0x08;   // float: y of corners 2 and 3
inline constexpr std::uint32_t kTop = 0x0C;      // float: y of corners 0 and 1
inline constexpr std::uint32_t kSpeedS = 0x10;   // float, image widths per second
inline constexpr std::uint32_t kSpeedT = 0x14;   // float, image heights per second
inline constexpr std::uint32_t kStoredS = 0x18;  // four floats: the corners' s in 1/32 texel
inline constexpr std::uint32_t kStoredT = 0x28;  // four floats: their t
}  // namespace scroll_quad

// The record of decoration `k` in the layout of `view_count` (1..4) views.
inline constexpr std::uint32_t scroll_quad_record(std::uint32_t view_count, std::uint32_t k) {
    return g_screen_helper_layouts.address + 4 * kScrollQuadRecordBytes * (view_count - 1) + kScrollQuadRecordBytes * k;
}

// screen_helpers_create: no arguments.
void screen_helpers_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// screen_helpers_release: no arguments.
void screen_helpers_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows screen_decoration_rows();

static_assert(g_screen_helper_layouts.width == kScreenHelperViewCounts * kScreenHelperCount * kScrollQuadRecordBytes);

}  // namespace game
