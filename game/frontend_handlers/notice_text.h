#pragma once
// The notice of the start-up screen: the game's notice text in a block in the lower part of
// the screen, a number line for the developers' button combination and the expansion notice.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Held buttons of port 0 that show the number line.
inline constexpr std::uint32_t kNoticeNumbersButtons = 0x3C000u;

// fe_notice_draw: a0 descriptor (not read); v0 1.
void fe_notice_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows notice_text_rows();

}  // namespace game
