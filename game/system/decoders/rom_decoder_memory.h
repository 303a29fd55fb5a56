#pragma once
// Guest memory and console services that the DEFLATE inflater and the LZSS decoder share.
// Both decoders read the ROM in 4096-byte chunks into the same two input buffers and count
// on the PI completion queue holding exactly one message per chunk they requested, which is
// why only one of them may run at a time (see rom_transfer_lock.h).
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/hardware/cartridge_dma.h"

namespace game {

// The two alternating input buffers, just below the main game section.
inline constexpr std::uint32_t kDecoderInputBufferSize = 4096u;
inline constexpr std::uint32_t kDecoderInputBuffersEnd = kDecoderInputBufferB + kDecoderInputBufferSize;

// PI completion queue of both decoders' chunk reads (created by the game-init thread).
inline constexpr std::uint32_t kDecoderDmaQueueSlots = 8u;

}  // namespace game
