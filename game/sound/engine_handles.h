#pragma once
// Sound handles as the game sees them: starting a sound from its definition by sound id,
// finding a handle's first instance, asking whether a handle is alive, and marking every
// instance of a handle for stopping.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 sound id, a1 volume (255 = the definition's), a2 pan (255 = the definition's); v0 the
// handle or -1. The caller holds the sound lock.
void sound_play_by_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 the handle word of its first instance, or -1.
void sound_engine_handle_lookup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 the handle while it is alive, else -1. No lock.
void sound_engine_handle_alive(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 0 when an instance was marked, else -1. Also sound_handle_release.
void sound_handle_mark_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_handle_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 the low 16 bits of the first instance's first accumulator, or 0.
void sound_handle_read_accumulator(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
std::uint32_t play_sound_by_id(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t id,
                               std::uint8_t volume, std::uint8_t pan);
std::uint32_t lookup_engine_handle(const std::uint8_t* rdram, std::uint32_t handle);
std::int32_t mark_handle_stop(std::uint8_t* rdram, std::uint32_t handle);

runtime::GuestFunctionRows engine_handle_rows();

}  // namespace game
