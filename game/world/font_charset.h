#pragma once
// The characters the current font can draw, listed for a screen that lets a player pick them.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// font_charset_list: a0 destination (glyph count + 1 bytes); v0 the characters written.
void font_charset_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows font_charset_rows();

}  // namespace game
