#pragma once
// The per-player gauges of the race display: sprite descriptors whose update routine places
// them for the view layout, shows them only while the player's vehicle takes part, and fills
// the second gauge in proportion to the player's gauge value.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// hud_gauge_update: a0 descriptor (its +0x2C names the player, bits 4..7, and the element,
// bits 0..3); v0 1.
void hud_gauge_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows hud_gauge_rows();

}  // namespace game
