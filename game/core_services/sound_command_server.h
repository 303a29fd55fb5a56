#pragma once
// The sound command server, guest thread 10: the only place where sound commands take effect.
// It owns the command queue, joins the scheduler so that retrace notices arrive in the same
// queue, and takes one message at a time: a retrace notice runs the per-retrace sound update,
// a command is handled under the sound lock and its record freed before the lock goes back.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// entity_ai_pathfind: the thread entry of the server; never returns.
void entity_ai_pathfind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_master_fade: f12 level 0..1, a1 time in ms (low 16 bits), a2 fader-21 selector, a3
// fader-22 selector.
void sound_master_fade(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For resident code: handles one command record; the caller holds the sound lock.
void handle_sound_command(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t command);

runtime::GuestFunctionRows sound_command_server_rows();

}  // namespace game
