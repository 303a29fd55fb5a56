#pragma once
// The stream player: up to two compressed recordings played from the cartridge at a time,
// fetched in 1024-byte chunks, decoded 160 samples at a time into a PCM ring that a stream
// voice of the engine plays at the recording's rate.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Entry points.
// a0 player flags.
void sound_stream_system_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_system_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 bank, a1 data (RAM bank); v0 1 or 0.
void sound_stream_bank_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 recording, a1 rate or 0, a2 priority, a3 m1, sp+16 m2, sp+20 m3, sp+24 m4; v0 handle or -1.
void sound_stream_play(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 1 when it named a stream.
void sound_stream_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_is_active(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 m1, a2 m2, a3 m3, sp+16 m4; v0 1 when found.
void sound_stream_set_mix(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 address of a float; f0 seconds played.
void sound_stream_get_position(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Internal routines.
void sound_stream_budget_adjust(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_voice_callback(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_dma_default(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_lock_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_lock_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_lock_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_service_lock_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_service_lock_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_handle_assign(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_handle_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_stop_slot(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_service(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_wait_idle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 record, a1 ROM address, a2 buffer, a3 capacity, sp+16 DMA routine.
void sound_stream_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_fill(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 record, a1 samples; v0 samples counted.
void sound_stream_consume(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_mark_running(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_stream_mark_ended(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows stream_player_rows();

}  // namespace game
