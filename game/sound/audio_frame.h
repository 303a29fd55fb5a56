#pragma once
// The audio frame routine: one 192-frame block per output buffer played since the last call,
// each described by a SoundBlockRecord in one of two alternating command lists, and the audio
// task that hands the list of the previous call to the audio microcode. Also the allocation
// of the synthesizer's voices, lists and microcode state.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
void sound_frame_routine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 u16 voices, a1 rate.
void synth_voices_alloc(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_memory_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_list_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void synth_positions_latch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 output buffer index, a1 sample offset; v0 = 1.
void synth_block_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 output buffer address, a1 u16 sample offset.
void synth_block_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_task_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 command list, a1 u16 record count.
void sound_task_submit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_task_submit_current(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void allocate_synth_voices(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint16_t voices,
                           std::uint32_t rate);
void free_synth_memory(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void wait_for_sound_task(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The record the next block is built into.
std::uint32_t current_block_record(const std::uint8_t* rdram);
// Truncation of a float toward zero to an unsigned count; a negative result is 0xFFFFFFFF.
std::uint32_t truncate_to_unsigned(double value);

runtime::GuestFunctionRows audio_frame_rows();

}  // namespace game
