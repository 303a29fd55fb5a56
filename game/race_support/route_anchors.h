#pragma once
// Ties every gate of the route table to every path of the track: the point at which each path
// crosses the gate (its anchor), the main-path length of each section and of a lap, and how long
// each section takes along driving route 0.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

std::int16_t main_path_anchor(const std::uint8_t* rdram, std::int32_t record);
std::int16_t driving_route_anchor(const std::uint8_t* rdram, std::int32_t record, std::int32_t route);
std::int16_t path_node_anchor(const std::uint8_t* rdram, std::int32_t node, std::int32_t record);
// Recomputes the anchors (slot -1: all of them) and the section and lap lengths.
void compute_route_anchors(std::uint8_t* rdram, std::int32_t slot);
void compute_section_times(std::uint8_t* rdram);

// route_anchors_compute: a0 slot, -1 for all.
void route_anchors_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// route_anchor_main: a0 record (s16); v0 a main-path point.
void route_anchor_main(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// route_anchor_route: a0 record, a1 driving route (s16 each); v0 an entry.
void route_anchor_route(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// route_anchor_node: a0 node, a1 record (s16 each); v0 a point or -1.
void route_anchor_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// route_section_times_compute: no arguments.
void route_section_times_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows route_anchor_rows();

}  // namespace game
