#pragma once
// The ROM-transfer lock: a one-message guest queue that lets one caller at a time use the
// two ROM decoders, which share fixed guest memory, two input buffers and one completion
// queue. Holding the lock means having taken its one message.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// rom_lock_create: creates the queue with the lock free.
void rom_lock_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// rom_lock_take: a0 1 = wait for the lock, 0 = only try; v0 1 when taken, 0 when a try
// found it held. Creates the lock on first use.
void rom_lock_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// rom_lock_give: frees the lock.
void rom_lock_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// rom_lzss_unpack_locked: a0 ROM address, a1 destination; v0 bytes written.
void rom_lzss_unpack_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// rom_inflate_locked: a0 ROM address, a1 destination, a2 work-area choice; v0 bytes written.
void rom_inflate_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows rom_transfer_lock_rows();

}  // namespace game
