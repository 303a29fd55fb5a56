#pragma once
// The synthesizer's one global delay effect: a delay line allocated at start, and the effect
// record (length, up to 8 taps, level, filter) that every block points to while it is set.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 rate, a1 u16 length in ms.
void sound_delay_buffer_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 SoundDelayParams.
void sound_delay_effect_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_delay_effect_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_delay_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Also sound_effect_setup and sound_effect_release.
void sound_delay_effect_set_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_delay_effect_clear_entry(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
// The length in samples of `ms` milliseconds at `rate`: the next multiple of 192 above.
std::uint32_t delay_length(std::uint32_t ms, std::uint32_t rate);
void allocate_delay_line(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rate, std::uint16_t ms);
void free_delay(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Writes the block's delay position into `record` and moves it on by one block.
void advance_delay_position(std::uint8_t* rdram, std::uint32_t record, std::uint32_t effect);

runtime::GuestFunctionRows delay_effect_rows();

}  // namespace game
