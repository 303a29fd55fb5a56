#pragma once
// Guest memory and console services that the DEFLATE inflater and the LZSS decoder share.
// Both decoders read the ROM in 4096-byte chunks into the same two input buffers and count
// on the PI completion queue holding exactly one message per chunk they requested, which is
// why only one of them may run at a time (see rom_transfer_lock.h).
#include <cstdint>

#include "game/system/os_call_addresses.h"
#include "runtime/hardware/cartridge_dma.h"

namespace game {

// The two alternating input buffers, just below the main game section.
inline constexpr std::uint32_t kDecoderInputBufferA = 0x80084A50u;
inline constexpr std::uint32_t kDecoderInputBufferB = 0x80085A50u;
inline constexpr std::uint32_t kDecoderInputBufferSize = 4096u;
inline constexpr std::uint32_t kDecoderInputBuffersEnd = kDecoderInputBufferB + kDecoderInputBufferSize;

// PI completion queue of both decoders' chunk reads (created by the game-init thread).
inline constexpr std::uint32_t kDecoderDmaQueue = 0x80035428u;
inline constexpr std::uint32_t kDecoderDmaQueueMessages = 0x8002F160u;
inline constexpr std::uint32_t kDecoderDmaQueueSlots = 8u;

// Game routines of the heap that the decoders call by guest address.
inline constexpr std::uint32_t kMemAllocTop = 0x800CC3C0u;
inline constexpr std::uint32_t kMemFree = 0x800960D4u;

using runtime::kPiDirectionRead;

}  // namespace game
