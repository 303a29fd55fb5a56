#pragma once
// The caption of the timed race demo: a title and up to eleven lines in one corner.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kDemoCaptionLines = 11;

// demo_caption_draw: a0 its descriptor; v0 1.
void demo_caption_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows demo_caption_rows();

}  // namespace game
