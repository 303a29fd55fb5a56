#pragma once
// Constants of section 0's data that the library routines read from guest memory. The
// bytes come from the ROM; the code never carries its own copies of them.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"

namespace game::section0 {

inline constexpr std::uint32_t kPaddingTextLength = 16;

}  // namespace game::section0
