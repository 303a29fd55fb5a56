#pragma once
// The loaders that copy the route table and bind the path data out of the track's route block
// when a race is set up (and when the front end previews a track).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void load_route_table(std::uint8_t* rdram);
void load_path_nodes(std::uint8_t* rdram);

// track_route_table_load, track_path_nodes_load, track_paths_setup, route_table_reload: no
// arguments.
void track_route_table_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void track_path_nodes_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void track_paths_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void route_table_reload(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows route_loading_rows();

}  // namespace game
