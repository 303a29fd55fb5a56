#pragma once
// The bottom of the sound engine: engine and driver start and shutdown, the output ring and
// the audio thread that hands each finished buffer to the audio interface, and the install
// and removal of the audio frame routine with the game.
#include <cstdint>

#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Engine start: a0 requested rate, a1 voices (low byte), a2 and a3 option bytes, sp+16 delay
// line in ms (low halfword), sp+20 start flags; v0 = 0.
void sound_engine_start_with_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_start_without_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_shutdown_with_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_shutdown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 = the granted rate; v0 = 0.
void sound_engine_parts_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_is_started(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_empty_routine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_driver_info_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Driver start: a0 argument block, a1 voices, a2 delay ms, a3 start flags; v0 = 0.
void sound_driver_start_with_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_driver_start_without_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 = argument block.
void func_80010C68(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_driver_set_rate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The audio thread's entry; returns only on the quit message.
void func_80010A40(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_driver_stop_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 argument block, a1 voices, a2 delay ms, a3 cache class.
void synth_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 start flags; v0 = class 0..4.
void sound_cache_class_from_flags(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_driver_shutdown_with_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_driver_shutdown(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_frame_routine_install(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_frame_routine_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Also sound_driver_halt.
void sound_halt_flag_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_word_address(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
std::uint32_t cache_class_from_flags(std::uint32_t flags);
bool sound_engine_started(const std::uint8_t* rdram);

runtime::GuestFunctionRows sound_driver_rows();

}  // namespace game
