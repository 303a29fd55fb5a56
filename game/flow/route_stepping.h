#pragma once
// Stepping one node back along a track's route: the counterpart of the race support's step
// forward, wrapping from a node list's loop-back position to the list's last node.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// route_node_prev: a0 node position (s16), a1 node list (s16); v0 the previous position.
std::int16_t previous_route_node(const std::uint8_t* rdram, std::int16_t position, std::int16_t list);
void route_node_prev(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows route_stepping_rows();

}  // namespace game
