#pragma once
// The scrolling quads of the front-end screens: every frame their texture coordinates move on at
// the speeds of the view layout's records, wrap by whole image sizes, and are stored back so a
// screen made again starts where the last one stopped.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// screen_helpers_animate: no arguments.
void screen_helpers_animate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scroll_quad_rows();

}  // namespace game
