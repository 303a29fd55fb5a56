#pragma once
// What the sound engine uses of the game and the runtime: the eight operations of the game's
// SoundEngineConfig (called through the function table), the console's queue calls, the
// memory clear, and the step that a waiting loop takes between two reads of guest memory.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// Calls the configuration operation at `offset` (a SoundEngineConfig constant) with up to
// two arguments; returns its v0.
std::uint32_t sound_config_call(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t offset,
                                std::uint32_t a0 = 0, std::uint32_t a1 = 0, std::uint32_t a2 = 0);
std::uint32_t sound_allocate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t bytes,
                             std::uint32_t alignment = 0);
void sound_free(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address);

// The console OS calls, by their guest addresses.
void sound_create_queue(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t buffer,
                        std::uint32_t slots);
// 0 when sent, -1 when full and not blocking.
std::int32_t sound_send(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t message,
                        bool block);
// 0 when a message was taken (stored at `out` unless it is 0), -1 when empty and not blocking.
std::int32_t sound_receive(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t out,
                           bool block);
void sound_clear_memory(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t address, std::uint32_t bytes);
// Calls the guest routine stored at a word (hooks, callbacks) through the function table.
std::uint32_t sound_call_stored(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t routine);

// One step of a loop that waits for another guest thread to change guest memory: runtime
// messages get in, and the thread at the head of the run queue runs even when its priority
// is below the caller's (the audio frame routine may run on a lower-priority thread).
void sound_wait_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The yield the engine makes after waiting for a task, a DMA list or a copy request.
void sound_yield(std::uint8_t* rdram);

}  // namespace game
