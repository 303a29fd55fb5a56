// Stands in for the game's core services the sound start-up uses: heap, lists, resources, service threads, sound layer.
// The heap hands out 32-byte aligned blocks from the bottom of the default heap and never
// takes one back (its next free address is kept in the heap record's last-block word); the
// resource loader loads nothing and refuses every request (-1). The chunk DMA thread and the
// retrace-callback thread do what their callers rely on: the first carries out a chunk table
// one cartridge transfer at a time and answers once, the second runs the installed routine
// once per retrace after the running audio task has finished. Lists append and insert. The
// sound layer's command server only hands each command node back, its command pool hands out
// free nodes, and its bank unload has no bank to unload.
#include <cstdint>

#include "game/flow/sound_start_up.h"
#include "game/main_loop/scheduler_task_services.h"
#include "game/stand_ins/stand_ins.h"
#include "game/system/os_call_addresses.h"
#include "game/system/rom_decoder_memory.h"
#include "game/system/scheduler.h"
#include "game/system_services/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/os/completion_dependency.h"

namespace game {

namespace {

using runtime::arg_u32;
using runtime::GuestCall;
using runtime::GuestCpuContext;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr std::uint32_t kDefaultHeap = 0x8017A640u;
constexpr std::uint32_t kHeapNextFree = kDefaultHeap + 0x0C;
constexpr std::uint32_t kHeapFirstData = 0x8017A680u;
constexpr std::uint32_t kHeapEnd = 0x80800000u;

constexpr std::uint32_t kChunkDmaRequest = 0x80153F10u;
constexpr std::uint32_t kChunkDmaQueue = 0x80153E68u;
constexpr std::uint32_t kChunkDmaQueueBuffer = 0x80153EF0u;
constexpr std::uint32_t kChunkDmaIoMessage = 0x80161438u;

constexpr std::uint32_t kRetraceCallbackQueue = 0x80152788u;
constexpr std::uint32_t kRetraceCallbackBuffer = 0x801527A8u;
constexpr std::uint32_t kRetraceCallbackSlots = 8;
constexpr std::uint32_t kGameClock = 0x80152748u;
constexpr std::uint32_t kSecondsPerTick = 0x8002AFB8u;
constexpr float kGameClockWrap = 14400.0f;
constexpr std::uint32_t kSoundEngineSetHaltFlag = 0x800205E4u;
constexpr std::uint32_t kSoundCmdQueueBuffer = 0x80142B70u;
constexpr std::uint32_t kSoundCmdQueueSlots = 128;
constexpr std::uint32_t kListIndirect = 0x0;
constexpr std::uint32_t kListCount = 0x4;
constexpr std::uint32_t kListHead = 0x8;
constexpr std::uint32_t kListTail = 0xC;

std::uint32_t allocate(std::uint8_t* rdram, std::uint32_t bytes) {
    std::uint32_t next = mem_u32(rdram, kHeapNextFree);
    if (next < kHeapFirstData || next >= kHeapEnd) next = kHeapFirstData;
    const std::uint32_t rounded = (bytes + 31u) & ~31u;
    if (rounded > kHeapEnd - next) return 0;
    write_u32(rdram, kHeapNextFree, next + rounded);
    runtime::fill_guest(rdram, next, 0, rounded);
    return next;
}

// Starts the next chunk of the request; false when every chunk has been started.
bool start_next_chunk(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint16_t next = mem_u16(rdram, kChunkDmaRequest + 4);
    if (next >= mem_u16(rdram, kChunkDmaRequest + 2)) return false;
    write_u16(rdram, kChunkDmaRequest + 4, static_cast<std::uint16_t>(next + 1));
    const std::uint32_t chunk = mem_u32(rdram, kChunkDmaRequest + 8) + 12u * next;
    GuestCall(rdram, ctx)
        .u32(kChunkDmaIoMessage)
        .u32(1)
        .u32(0)
        .u32(mem_u32(rdram, chunk + 4))
        .u32(mem_u32(rdram, chunk + 8))
        .u32(mem_u32(rdram, chunk))
        .u32(kChunkDmaQueue)
        .call(os::kPiStartDma);
    return true;
}

// The link words of a list element: its own, or those of its link record when indirect.
std::uint32_t links_of(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t element) {
    return mem_u8(rdram, list + kListIndirect) != 0 ? mem_u32(rdram, element) : element;
}

void insert_into_list(std::uint8_t* rdram, std::uint32_t list, std::uint32_t element, std::uint32_t before) {
    if (element == 0) return;
    const bool doubly = mem_u8(rdram, list + 1) != 0;
    const std::uint32_t links = links_of(rdram, list, element);
    if (before == 0) {
        const std::uint32_t tail = mem_u32(rdram, list + kListTail);
        if (doubly) write_u32(rdram, links + 4, tail);
        if (tail != 0) {
            write_u32(rdram, links_of(rdram, list, tail), element);
        } else {
            write_u32(rdram, list + kListHead, element);
        }
        write_u32(rdram, list + kListTail, element);
        write_u32(rdram, links, 0);
    } else {
        const std::uint32_t before_links = links_of(rdram, list, before);
        const std::uint32_t previous = mem_u32(rdram, before_links + 4);
        if (previous != 0) {
            write_u32(rdram, links_of(rdram, list, previous), element);
        } else {
            write_u32(rdram, list + kListHead, element);
        }
        write_u32(rdram, links + 4, previous);
        write_u32(rdram, before_links + 4, element);
        write_u32(rdram, links, before);
    }
    write_u32(rdram, list + kListCount, mem_u32(rdram, list + kListCount) + 1);
}

void run_retrace_callback(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t callback = mem_u32(rdram, g_retrace_callback.address);
    if (callback == 0) return;
    const std::uint32_t audio_task = mem_u32(rdram, g_audio_task_current.address);
    const std::uint32_t running = g_scheduler.address + kSchedRunningRsp;
    while (audio_task != 0 && mem_u32(rdram, running) == audio_task) {
        guestos::completion_dependency_yield(rdram, ctx, kRetraceCallbackThread);
    }
    GuestCall(rdram, ctx).u32(callback).call(callback);
}

void advance_game_clock(std::uint8_t* rdram) {
    float clock = runtime::mem_f32(rdram, kSecondsPerTick) + runtime::mem_f32(rdram, kGameClock);
    if (clock > kGameClockWrap) clock -= kGameClockWrap;
    runtime::write_f32(rdram, kGameClock, clock);
}

}  // namespace

void mem_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, allocate(rdram, arg_u32(rdram, ctx, 1)));
}

void mem_block_ref(std::uint8_t*, GuestCpuContext*) {}
void mem_free(std::uint8_t*, GuestCpuContext*) {}
void resource_load(std::uint8_t*, GuestCpuContext* ctx) { runtime::return_s32(ctx, -1); }
void resource_pin(std::uint8_t*, GuestCpuContext*) {}
void resource_touch_stub(std::uint8_t*, GuestCpuContext*) {}

void list_insert(std::uint8_t* rdram, GuestCpuContext* ctx) {
    insert_into_list(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void sound_cmd_alloc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < kSoundCommandCount; ++i) {
        const std::uint32_t node = g_sound_cmd_pool.address + kSoundCommandSize * i;
        if (mem_u8(rdram, node + kSoundCommandInUse) != 0) continue;
        write_u8(rdram, node + kSoundCommandInUse, 1);
        write_u16(rdram, node, 0xFFFF);
        runtime::return_u32(ctx, node);
        return;
    }
    runtime::return_u32(ctx, 0);
}

void sound_bank_unload(std::uint8_t*, GuestCpuContext*) {}

void sound_command_server(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(g_sound_cmd_queue.address)
        .u32(kSoundCmdQueueBuffer)
        .u32(kSoundCmdQueueSlots)
        .call(os::kCreateMesgQueue);
    runtime::GuestStackFrame slot(ctx, 8);
    for (;;) {
        GuestCall(rdram, ctx).u32(g_sound_cmd_queue.address).u32(slot.address()).s32(os::kBlock).call(os::kRecvMesg);
        const std::uint32_t node = mem_u32(rdram, slot.address());
        if (runtime::mem_s16(rdram, node) != -1) continue;
        GuestCall(rdram, ctx).u32(g_sound_lock.address).u32(0).s32(os::kBlock).call(os::kRecvMesg);
        write_u8(rdram, node + kSoundCommandInUse, 0);
        GuestCall(rdram, ctx).u32(g_sound_lock.address).u32(0).s32(os::kNoBlock).call(os::kSendMesg);
    }
}

void chunk_dma_start_next(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, start_next_chunk(rdram, ctx) ? 1 : 0);
}

void chunk_dma_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(kChunkDmaQueue).u32(kChunkDmaQueueBuffer).u32(1).call(os::kCreateMesgQueue);
    write_u8(rdram, kChunkDmaRequest, 0);
    for (;;) {
        GuestCall(rdram, ctx).u32(kChunkDmaQueue).u32(0).s32(os::kBlock).call(os::kRecvMesg);
        if (start_next_chunk(rdram, ctx)) continue;
        write_u8(rdram, kChunkDmaRequest, 0);
        GuestCall(rdram, ctx).u32(mem_u32(rdram, kChunkDmaRequest + 0xC)).u32(0).s32(os::kBlock).call(os::kSendMesg);
    }
}

void retrace_callback_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(kRetraceCallbackQueue)
        .u32(kRetraceCallbackBuffer)
        .u32(kRetraceCallbackSlots)
        .call(os::kCreateMesgQueue);
    runtime::GuestStackFrame frame(ctx, 16);
    const std::uint32_t client = frame.address();
    const std::uint32_t message = frame.address(8);
    GuestCall(rdram, ctx).u32(g_scheduler.address).u32(client).u32(kRetraceCallbackQueue).call(sched_client_add);
    runtime::write_f32(rdram, kGameClock, 0.0f);
    for (;;) {
        GuestCall(rdram, ctx).u32(kRetraceCallbackQueue).u32(message).s32(os::kBlock).call(os::kRecvMesg);
        const std::int16_t type = runtime::mem_s16(rdram, mem_u32(rdram, message));
        if (type == kSchedMessageRetrace) {
            run_retrace_callback(rdram, ctx);
            advance_game_clock(rdram);
        } else if (type == kSchedMessagePreNmi) {
            GuestCall(rdram, ctx).call(kSoundEngineSetHaltFlag);
        }
    }
}

namespace {

constexpr runtime::GuestFunctionRow kCoreServicesStandInRows[] = {
    {kRetraceCallbackThread, retrace_callback_thread, 0},
    {kSoundCmdAlloc, sound_cmd_alloc, 0},
    {kListInsert, list_insert, 0},
    {kSoundBankUnload, sound_bank_unload, 0},
    {kSoundCommandServer, sound_command_server, 0},
    {kChunkDmaStartNext, chunk_dma_start_next, 0},
    {kChunkDmaThread, chunk_dma_thread, 0},
    {kMemFreeBlock, mem_free, 0},
    {kMemFree, mem_free, 0},
    {kMemBlockRef, mem_block_ref, 0},
    {kResourceTouchStub, resource_touch_stub, 0},
    {kResourcePin, resource_pin, 0},
    {kMemAlloc, mem_alloc, 0},
    {kResourceLoad, resource_load, 0},
    {kMemFreeTwin, mem_free, 0},
};

}  // namespace

runtime::GuestFunctionRows core_services_stand_in_rows() { return kCoreServicesStandInRows; }

}  // namespace game
