#pragma once
// The per-frame update of registered emitters: their sounds start when audible, follow their
// positions, stop when silent, restart or leave when they end; limited emitters compete per
// group through a voice limiter with two margins and a persistence count, and fade in.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
void sound_emitters_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_limiter_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 emitter, a1 volume (float bits).
void sound_limiter_note_playing(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 emitter, a1 volume, a2 side, a3 height, sp+16 front/back, sp+20 Doppler; v0 1, or 0
// when the tables are full.
void sound_limiter_add_candidate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_limiter_resolve(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void update_emitters(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Frames in which a candidate must lead by a middling margin before it starts.
inline constexpr std::uint16_t kLimiterPersistence = 20;

runtime::GuestFunctionRows positional_update_rows();

}  // namespace game
