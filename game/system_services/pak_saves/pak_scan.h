#pragma once
// The Controller Pak port scan: the one routine that changes what the game believes is
// plugged into the four controller ports.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// a0 not read; a1 quiet flag: non-zero closes a pak that is neither a Controller Pak nor a
// rumble pak without asking the player.
void pak_scan_ports(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_scan_rows();

}  // namespace game
