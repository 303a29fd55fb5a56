#pragma once
// The task side of the scheduler, which its interrupt loop drives: the task lists, the
// choice of what runs next and the completion of task parts.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

// Takes every task waiting on the command queue, then starts what may run (or asks the
// graphics task on the RSP to make way for audio).
void dispatch_tasks(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t sc);
// The RSP (or RDP) part of the running task has finished.
void finish_rsp_part(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t sc);
void finish_rdp_part(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t sc);

}  // namespace game
