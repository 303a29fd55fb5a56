#pragma once
// The table of live sprite descriptors and its per-frame run: each live descriptor with an
// update routine has it called once a frame, and a routine that answers 0 has its descriptor's
// whole group released; and the change of a descriptor's image the update routines use.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// sprite_desc_table_run: no arguments.
void sprite_desc_table_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_set_image: a0 descriptor, a1 image (name address, 0 or -1), a2 0 = bind it as a new
// descriptor's image, non-zero = only look the name up.
void sprite_set_image(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// frame_objects_run_and_render: a0 run the descriptors, a1 run the object list.
void frame_objects_run_and_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sprite_desc_table_rows();

}  // namespace game
