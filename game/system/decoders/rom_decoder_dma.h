#pragma once
// The chunk reads of the ROM decoders: one PI DMA of 4096 bytes into an input buffer,
// completed on the decoders' queue, and the wait for that completion.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// osPiStartDma(io_block, priority 0, read, rom_address, buffer, 4096, decoder queue).
void start_decoder_chunk_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t io_block,
                              std::uint32_t rom_address, std::uint32_t buffer);

// Polls the decoder queue without blocking until the outstanding chunk read has completed.
// Returns false at once when no read is outstanding, and gives up (false) when the
// completion never arrives, so a lost completion cannot hang the decoder.
bool wait_for_decoder_chunk(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// True between a chunk read's start and the wait that took its completion.
bool decoder_chunk_outstanding();

// Forgets an outstanding read (a new machine in tests, a restarted game).
void reset_decoder_chunk_state();

}  // namespace game
