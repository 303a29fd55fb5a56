#pragma once
// The whole-game reset between modes and before a race, and the small resets it is made of:
// the sprite descriptor table, the view globals of the frame's lights, and the unload of every
// slot holding a resource.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// game_state_reset: waits for the background loader and the graphics tasks, then resets the
// scene, the views, the descriptors, the unpinned resource slots, the heap and the text bank.
void game_state_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sprite_desc_table_init: every table entry back at its record; no live descriptors.
void sprite_desc_table_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_globals_reset: no lights mode, the default lights.
void view_globals_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// resource_unload_id: a0 resource id; unloads every slot holding it.
void resource_unload_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows game_state_reset_rows();

}  // namespace game
