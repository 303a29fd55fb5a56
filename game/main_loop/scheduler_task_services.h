#pragma once
// Seven short routines at the end of the game code that package system services for code
// that reaches them through function pointers (the sound engine's configuration among it):
// submit a task to the scheduler and wait for it, allocate a referenced heap block, start a
// chunked ROM transfer, form a cartridge address, install and remove the retrace callback.
#include <cstdint>

#include "game/core_services/chunk_dma.h"
#include "game/core_services/service_threads.h"
#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kSchedRspTaskWait = 0x8010FBB4u;
inline constexpr std::uint32_t kSchedRspTaskSubmit = 0x8010FBE0u;
inline constexpr std::uint32_t kRetraceCallbackInstall = 0x8010FC60u;
inline constexpr std::uint32_t kRetraceCallbackRemove = 0x8010FC70u;
inline constexpr std::uint32_t kMemAllocReferenced = 0x8010FC80u;
inline constexpr std::uint32_t kChunkDmaRequestStart = 0x8010FD1Cu;
inline constexpr std::uint32_t kRomCartAddress = 0x8010FD60u;

inline constexpr GuestGlobal g_rsp_task{0x80155238u, 88, "g_rsp_task"};
inline constexpr GuestGlobal g_rsp_task_done{0x80152750u, 24, "g_rsp_task_done"};

// Routines of the game's core services these call, by guest address.
inline constexpr std::uint32_t kMemAlloc = 0x80097470u;
inline constexpr std::uint32_t kMemBlockRef = 0x800962D4u;
inline constexpr std::uint32_t kChunkDmaStartNext = 0x8008ABE4u;
// The game's free operation beside these routines: the heap's free, at a second address.
inline constexpr std::uint32_t kMemFreeTwin = 0x8010FCC0u;

// a0 address of a 64-byte OSTask.
void sched_rsp_task_submit(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sched_rsp_task_wait(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 size; v0 data address.
void mem_alloc_referenced(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 chunk table, a1 chunk count, a2 reply queue; v0 = 1.
void chunk_dma_request_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 ROM offset; v0 its cartridge address.
void rom_cart_address(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 routine; v0 = 0.
void retrace_callback_install(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void retrace_callback_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows scheduler_task_service_rows();
GuestGlobals scheduler_task_service_globals();

}  // namespace game
