// Services packaged for callers that hold only function pointers. The scheduler task record
// is one for all callers: a submit copies the caller's OSTask into it, names the reply queue
// the game's sound start created and hands it to the scheduler thread (command queue, then a
// dispatch message on its interrupt queue); the wait takes the reply. The chunk DMA request
// is likewise one record that the chunk DMA thread carries out.
#include "game/main_loop/scheduler_task_services.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/scheduler.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kOsTaskBytes = 64;
constexpr std::uint32_t kRspOnly = 2;

}  // namespace

void sched_rsp_task_submit(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t task = g_rsp_task.address;
    write_u32(rdram, task + kSchedTaskNext, 0);
    write_u32(rdram, task + kSchedTaskReplyQueue, g_rsp_task_done.address);
    write_u32(rdram, task + kSchedTaskReplyMessage, 0);
    write_u32(rdram, task + kSchedTaskFlags, kRspOnly);
    GuestCall(rdram, ctx).u32(task + kSchedTaskOsTask).u32(arg_u32(rdram, ctx, 0)).u32(kOsTaskBytes).call(memcpy);
    const std::uint32_t sc = g_scheduler.address;
    GuestCall(rdram, ctx).u32(sc + kSchedCommandQueue).u32(task).s32(os::kBlock).call(os::kSendMesg);
    GuestCall(rdram, ctx).u32(sc + kSchedInterruptQueue).u32(kSchedDispatch).s32(os::kBlock).call(os::kSendMesg);
}

void sched_rsp_task_wait(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(g_rsp_task_done.address).u32(0).s32(os::kBlock).call(os::kRecvMesg);
}

void mem_alloc_referenced(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t block = GuestCall(rdram, ctx).u32(0).u32(arg_u32(rdram, ctx, 0)).call(routine::mem_alloc);
    GuestCall(rdram, ctx).u32(block).u32(0).call(routine::mem_block_ref);
    runtime::return_u32(ctx, block);
}

void chunk_dma_request_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t count = arg_u32(rdram, ctx, 1);
    if (count != 0) {
        const std::uint32_t request = g_chunk_dma_request.address;
        write_u32(rdram, request + chunk_dma_request::kTable, arg_u32(rdram, ctx, 0));
        write_u16(rdram, request + chunk_dma_request::kChunkCount, static_cast<std::uint16_t>(count));
        write_u32(rdram, request + chunk_dma_request::kReplyQueue, arg_u32(rdram, ctx, 2));
        write_u16(rdram, request + chunk_dma_request::kNextChunk, 0);
        runtime::write_u8(rdram, request + chunk_dma_request::kBusy, 1);
        GuestCall(rdram, ctx).call(routine::chunk_dma_start_next);
    }
    runtime::return_u32(ctx, 1);
}

void rom_cart_address(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, (arg_u32(rdram, ctx, 0) & 0x0FFFFFFFu) | 0xB0000000u);
}

void retrace_callback_install(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, g_retrace_callback.address, arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, 0);
}

void retrace_callback_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp]), arg_u32(rdram, ctx, 0));
    write_u32(rdram, g_retrace_callback.address, 0);
}

namespace {

constexpr runtime::GuestFunctionRow kSchedulerTaskServiceRows[] = {
    {routine::sched_rsp_task_wait, sched_rsp_task_wait, 0x2C},
    {routine::sched_rsp_task_submit, sched_rsp_task_submit, 0x80},
    {routine::retrace_callback_install, retrace_callback_install, 0x10},
    {routine::retrace_callback_remove, retrace_callback_remove, 0x10},
    {routine::mem_alloc_referenced, mem_alloc_referenced, 0x40},
    {routine::chunk_dma_request_start, chunk_dma_request_start, 0x44},
    {routine::rom_cart_address, rom_cart_address, 0x1C},
};

}  // namespace

runtime::GuestFunctionRows scheduler_task_service_rows() { return kSchedulerTaskServiceRows; }

}  // namespace game
