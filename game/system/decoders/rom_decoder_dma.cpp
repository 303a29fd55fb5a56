// Chunk reads of the ROM decoders. The runtime's cartridge DMA is synchronous and posts its
// completion before it returns, so the first poll normally finds the message; the poll is
// still bounded, because a completion that was never posted (a rejected transfer, a full
// queue that dropped it) would otherwise keep the decoder polling for ever.
#include "game/system/decoders/rom_decoder_dma.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Polls before a chunk read counts as lost. Each poll lets pending runtime messages in and
// higher-priority threads run, so this is generous for any transfer that will complete.
constexpr int kCompletionPolls = 100000;

bool g_chunk_outstanding = false;

}  // namespace

void start_decoder_chunk_read(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t io_block,
                              std::uint32_t rom_address, std::uint32_t buffer) {
    g_chunk_outstanding = true;
    runtime::GuestCall(rdram, ctx)
        .u32(io_block)
        .u32(0)
        .u32(runtime::kPiDirectionRead)
        .u32(rom_address)
        .u32(buffer)
        .u32(kDecoderInputBufferSize)
        .u32(kDecoderDmaQueue)
        .call(os::kPiStartDma);
}

bool wait_for_decoder_chunk(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (!g_chunk_outstanding) return false;
    g_chunk_outstanding = false;
    runtime::GuestStackFrame local(ctx, 8);
    for (int poll = 0; poll < kCompletionPolls; ++poll) {
        std::int32_t result = static_cast<std::int32_t>(runtime::GuestCall(rdram, ctx)
                                                            .u32(kDecoderDmaQueue)
                                                            .u32(local.address())
                                                            .s32(os::kNoBlock)
                                                            .call(os::kRecvMesg));
        if (result != os::kQueueEmpty) return true;
    }
    return false;
}

bool decoder_chunk_outstanding() { return g_chunk_outstanding; }

void reset_decoder_chunk_state() { g_chunk_outstanding = false; }

}  // namespace game
