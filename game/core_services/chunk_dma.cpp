// Each transfer's completion wakes the thread through its own queue; it then starts the next
// chunk, or, after the last one, clears the busy byte and sends the requester its one reply.
// Nothing guards the record: a requester waits for the reply before it posts again.
#include "game/core_services/chunk_dma.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/hardware/cartridge_dma.h"

namespace game {

namespace {

namespace req = chunk_dma_request;

constexpr std::uint32_t kTransferPriority = 1;

bool start_next_chunk(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t request = g_chunk_dma_request.address;
    const std::uint16_t next = mem_u16(rdram, request + req::kNextChunk);
    if (next >= mem_u16(rdram, request + req::kChunkCount)) return false;
    runtime::write_u16(rdram, request + req::kNextChunk, static_cast<std::uint16_t>(next + 1));
    const std::uint32_t entry = mem_u32(rdram, request + req::kTable) + req::kEntrySize * next;
    GuestCall(rdram, ctx)
        .u32(g_chunk_dma_io_message.address)
        .u32(kTransferPriority)
        .u32(runtime::kPiDirectionRead)
        .u32(mem_u32(rdram, entry + 4))
        .u32(mem_u32(rdram, entry + 8))
        .u32(mem_u32(rdram, entry))
        .u32(g_chunk_dma_queue.address)
        .call(os::kPiStartDma);
    return true;
}

}  // namespace

void chunk_dma_start_next(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, start_next_chunk(rdram, ctx) ? 1 : 0);
}

void chunk_dma_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(g_chunk_dma_queue.address)
        .u32(g_chunk_dma_queue_message.address)
        .u32(1)
        .call(os::kCreateMesgQueue);
    runtime::write_u8(rdram, g_chunk_dma_request.address + req::kBusy, 0);
    for (;;) {
        GuestCall(rdram, ctx).u32(g_chunk_dma_queue.address).u32(0).s32(os::kBlock).call(os::kRecvMesg);
        if (start_next_chunk(rdram, ctx)) continue;
        runtime::write_u8(rdram, g_chunk_dma_request.address + req::kBusy, 0);
        GuestCall(rdram, ctx)
            .u32(mem_u32(rdram, g_chunk_dma_request.address + req::kReplyQueue))
            .u32(0)
            .s32(os::kBlock)
            .call(os::kSendMesg);
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kChunkDmaRows[] = {
    {routine::chunk_dma_start_next, chunk_dma_start_next, 0},
    {routine::chunk_dma_thread, chunk_dma_thread, 0},
};

}  // namespace

runtime::GuestFunctionRows chunk_dma_rows() { return kChunkDmaRows; }

}  // namespace game
