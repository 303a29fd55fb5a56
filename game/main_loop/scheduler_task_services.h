#pragma once
// Seven short routines at the end of the game code that package system services for code
// that reaches them through function pointers (the sound engine's configuration among it):
// submit a task to the scheduler and wait for it, allocate a referenced heap block, start a
// chunked ROM transfer, form a cartridge address, install and remove the retrace callback.
#include <cstdint>

#include "game/core_services/chunk_dma.h"
#include "game/core_services/service_threads.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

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

}  // namespace game
